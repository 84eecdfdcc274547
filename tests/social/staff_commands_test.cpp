// The staff's commands through the real server: the game-master set, the dungeon-master
// dispatcher's log and the server-control words (broadcasts, the clock and the moon, the
// reloads with damaged files, the staff lists, trace, date and the packet dump).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/strings.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/received_lines.h"
#include "tests/social/jail_cell.h"
#include "tests/social/social_server.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

using talk::Lines;

const std::string RED = "\x13";

// The value of a health state in the last health line among the lines ("@ ... B" and the
// cool-offs, then the states that are set, each its number and its value); -1 when none.
int told_health(const Lines& lines, int state) {
  int value = -1;
  for (const std::string& l : lines) {
    if (l.rfind("@", 0) != 0) continue;
    std::vector<std::string> w;
    split(l, " ", w);
    const auto b = std::find(w.begin(), w.end(), "B");
    if (b == w.end()) continue;
    value = 0;
    for (size_t i = static_cast<size_t>(b - w.begin()) + 1 + CO_WOLF_FORM + 1; i + 1 < w.size(); i += 2)
      if (w[i] == std::to_string(state)) value = std::stoi(w[i + 1]);
  }
  return value;
}

bool has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
bool has_prefix(const Lines& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Whether a view line among the lines shows the creature of that id at (x, y).
bool seen_at(const Lines& lines, int id, int x, int y) {
  const auto entries = received::view_entries(lines);
  return std::any_of(entries.begin(), entries.end(), [&](const std::vector<std::string>& f) {
    return f.size() >= 4 && decode_b222(f[0]) == id && decode_b222(f[2]) == x && decode_b222(f[3]) == y;
  });
}

class StaffCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    clock_ = new ClockShiftControl(*server_);
    prepare_social_world(*server_, {false, false});
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static void TearDownTestSuite() {
    delete clock_;
    clock_ = nullptr;
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(clock_->next_minute()); }
  void TearDown() override { players_.leave_all(); }

  // Everything the player received since his last line, view lines and orders included.
  Lines received(const std::string& name) { return talk::heard(players_.client(name), name); }
  // Where the server has the player: its answer to his position question, "L level x y".
  // What came before it is read first, so that an order among it is not taken for it.
  std::string position(const std::string& name) {
    received(name);
    for (const std::string& l : talk::say(players_.client(name), name, "^ i"))
      if (l.rfind("L ", 0) == 0) return l;
    return "";
  }
  // A dungeon master and a player he jails, who enter in that order; the prisoner's id. The
  // dungeon master first leaves the reset level's bind point, where new characters start, free
  // for the prisoner to be let out onto.
  std::string jail_a_player(const std::string& dm, const std::string& prisoner, const std::string& account) {
    players_.enter(dm, "testdm");
    const std::string id = std::to_string(players_.enter(prisoner, account));
    players_.type(dm, "/tele 20 12");
    players_.type(dm, "/jail " + id);
    EXPECT_EQ(IN_THE_CELL, position(prisoner));
    return id;
  }
  // The player quits; his file once it keeps the square.
  std::string leave_and_read_file(const std::string& name, const std::string& square) {
    const std::string gone = name + " (id=";
    const int before = server_->count_in_log(gone);
    players_.client(name).send("q");
    EXPECT_TRUE(server_->wait_for_log_count(gone, before + 1)) << server_->log();
    return server_->file_once_holding("splayers/" + name + ".plr", square);
  }

  // Replaces a file of the world's copy with a folder of its name: it opens but cannot be
  // read, whoever runs the test. Undone by restore().
  static void make_unreadable(const std::string& relative) {
    const std::string path = server_->path(relative);
    std::rename(path.c_str(), (path + ".kept").c_str());
    ::mkdir(path.c_str(), 0755);
  }
  static void restore(const std::string& relative) {
    const std::string path = server_->path(relative);
    ::rmdir(path.c_str());
    std::rename((path + ".kept").c_str(), path.c_str());
  }
  static void set_setting(const std::string& key, const std::string& value) { server_->set_setting(key, value); }

  static inline ServerHarness* server_ = nullptr;
  static inline ClockShiftControl* clock_ = nullptr;
  SocialPlayers players_{*server_};
};

TEST_F(StaffCommands, TheGameMasterSetModeratesPlayersButNotTheDungeonMasters) {
  const int gm = players_.enter("Gina", "testgm");
  const int dm = players_.enter("Dora", "testdm");
  const int anna = players_.enter("Anna", "tester1", from_machine("7E57B4D1"));
  const int bert = players_.enter("Bert", "tester2");
  const std::string a = std::to_string(anna), b = std::to_string(bert), d = std::to_string(dm);
  players_.expect_each("Gina", {
                                   {"/gag 7", {"M /gag 7", "M ID out of range or not used."}},
                                   {"/gag -1", {"M /gag -1", "M ID out of range or not used."}},
                                   {"/gag", {"M /gag ", "M usage: gag id"}},
                                   {"/gag x1", {"M /gag x1", "M usage: gag id"}},
                                   {"/gag " + a + "abc", {"M /gag " + a + "abc", "M " + RED + "Anna has been gagged by Gina!"}},
                                   // Aimed at a dungeon master by a plain game master: no such player.
                                   {"/gag " + d, {"M /gag " + d, "M ID out of range or not used."}},
                                   {"/ban " + d + " because", {"M /ban " + d + " because", "M ID out of range or not used."}},
                                   {"/kick " + d, {"M /kick " + d, "M ID out of range or not used."}},
                                   {"/reset " + std::to_string(gm), {"M /reset " + std::to_string(gm), "M Now why would you want to do that?"}},
                                   // The stocks need the flag: not even a usage line.
                                   {"/stocks " + a, {"M /stocks " + a}},
                                   {"/stocks", {"M /stocks "}},
                                   {"/ban " + a, {"M /ban " + a, "M usage: ban id reason"}},
                                   {"/ban", {"M /ban ", "M usage: ban id reason"}},
                                   {"/ban 9 spam", {"M /ban 9 spam", "M ID out of range or not used."}},
                               });
  EXPECT_EQ((Lines{"M " + RED + "You have been gagged. Pray next time you don't get banned!"}), players_.heard("Anna"));
  EXPECT_EQ((Lines{"M " + RED + "Anna has been gagged by Gina!"}), players_.heard("Bert"));
  EXPECT_EQ((Lines{"M " + RED + "Anna has been gagged by Gina!"}), players_.heard("Dora"));
  EXPECT_EQ((Lines{"M /msg Bert hi", "M Whispering disabled whilst gagged!"}), players_.type("Anna", "/msg Bert hi"));
  EXPECT_EQ((Lines{"M /ungag " + a, "M Anna ungagged."}), players_.type("Gina", "/ungag " + a));
  const Lines whispered = players_.type("Anna", "/msg Bert hi");
  EXPECT_EQ(whispered.end(), std::find(whispered.begin(), whispered.end(), "M Whispering disabled whilst gagged!"));
  EXPECT_EQ((Lines{"W Anna \x16hi"}), players_.heard("Bert"));
  EXPECT_NE(std::string::npos, players_.probe("Anna").find(" stocks=0 ")) << "the stocks without the flag";
  EXPECT_TRUE(server_->wait_for_log("Anna has been gagged by Gina!"));

  // Everyone hears a warning.
  EXPECT_EQ((Lines{"M /warn " + b, "M " + RED + "Gina issues Bert with a warning!"}), players_.type("Gina", "/warn " + b));
  EXPECT_EQ((Lines{"M " + RED + "Gina issues Bert with a warning!"}), players_.heard("Dora"));
  EXPECT_EQ((Lines{"M " + RED + "Gina issues Bert with a warning!"}), players_.heard("Bert"));

  // The robe, twice: the look the player wore before is replaced, then his own shows.
  EXPECT_NE(std::string::npos, players_.probe("Gina").find("look=0 "));
  players_.type("Gina", "/robe");
  EXPECT_NE(std::string::npos, players_.probe("Gina").find("look=543 ")) << "bcode_gm 21f";
  players_.type("Gina", "/robe");
  EXPECT_NE(std::string::npos, players_.probe("Gina").find("look=0 "));

  // Jail: to the configured square; without the setting, the sender is told.
  EXPECT_EQ((Lines{"M /jail " + b}), players_.type("Gina", "/jail " + b));
  const Lines jailed = talk::heard(players_.client("Bert"), "Bert");
  EXPECT_NE(jailed.end(), std::find(jailed.begin(), jailed.end(), "M Welcome to jail!")) << testing::PrintToString(jailed);
  EXPECT_NE(jailed.end(), std::find(jailed.begin(), jailed.end(), "L 1 38 24")) << testing::PrintToString(jailed);
  // Three minutes of jail, counted down each second: a loaded machine may let one pass
  // before the probe.
  const std::string probed = players_.probe("Bert");
  EXPECT_TRUE(probed.find(" jailed=180 ") != std::string::npos || probed.find(" jailed=179 ") != std::string::npos)
      << probed;
  // A dungeon master may reset himself and others: out of jail.
  EXPECT_EQ((Lines{"M /reset " + b, "M Player position reset."}), players_.type("Dora", "/reset " + b));
  EXPECT_NE(std::string::npos, players_.probe("Bert").find(" jailed=0 "));
  EXPECT_EQ((Lines{"M /reset " + d, "M Player position reset."}), players_.type("Dora", "/reset " + d));
  server_->remove_setting("jail");
  players_.type("Dora", "/rc");
  EXPECT_EQ((Lines{"M /jail " + b, "M Server not configured for jailing"}), players_.type("Gina", "/jail " + b));
  set_setting("jail", "38,24,1");
  players_.type("Dora", "/rc");

  // Kick: saved and disconnected.
  players_.type("Gina", "/kick " + b);
  EXPECT_TRUE(players_.disconnected("Bert"));
  EXPECT_TRUE(server_->wait_for_log("Bert has been kicked by Gina!"));

  // Ban: the reason trimmed in the ban file, and the account kept out.
  players_.type("Gina", "/ban " + a + "   griefing  ");
  EXPECT_TRUE(players_.disconnected("Anna"));
  EXPECT_NE(std::string::npos, slurp(server_->path("sdat/banned.txt")).find("\ttester1\t7E57B4D1\t")) << slurp(server_->path("sdat/banned.txt"));
  EXPECT_NE(std::string::npos, slurp(server_->path("sdat/banned.txt")).find("\tgriefing\n"));
  TestClient again;
  EXPECT_NE("C0", again.log_in(server_->port(), LoginWords::existing("tester1", "tester1-pw", "Anna")));
}

// The jail is the server's own doing: the prisoner's client is told where to go as it
// always was, and whether it answers or not changes nothing. The server has him in the
// cell and the others see him there; a second prisoner takes a free square of the cell
// beside him; his client's late answer moves nobody again; his file keeps the cell.
TEST_F(StaffCommands, TheJailHoldsAPrisonerWhoseClientNeverFollows) {
  players_.enter("Gwen", "testgm");
  players_.enter("Dell", "testdm");
  const int anna = players_.enter("Abel", "tester4");
  const int bert = players_.enter("Brom", "tester2");
  const int cara = players_.enter("Cass", "tester3");
  // Abel watches the cell from the road before the jail's door.
  players_.type("Dell", "/send " + std::to_string(anna) + " 32 24");
  ASSERT_EQ("L 1 32 24", position("Abel"));

  players_.type("Gwen", "/jail " + std::to_string(bert));
  const Lines told = received("Brom");
  EXPECT_TRUE(has(told, IN_THE_CELL)) << testing::PrintToString(told);
  EXPECT_EQ(IN_THE_CELL, position("Brom"));
  EXPECT_TRUE(seen_at(received("Abel"), bert, CELL_X, CELL_Y));

  players_.type("Gwen", "/jail " + std::to_string(cara));
  int x = -1, y = -1;
  ASSERT_EQ(2, std::sscanf(position("Cass").c_str(), "L 1 %d %d", &x, &y));
  EXPECT_TRUE(in_the_cell(x, y) && !(x == CELL_X && y == CELL_Y)) << x << "," << y;
  EXPECT_TRUE(seen_at(received("Abel"), cara, x, y)) << x << "," << y;

  const Lines late = talk::say(players_.client("Brom"), "Brom", "^ f " + IN_THE_CELL.substr(2));
  EXPECT_FALSE(has_prefix(late, "K ")) << testing::PrintToString(late);
  EXPECT_EQ(IN_THE_CELL, position("Brom"));

  const std::string cell = square_in_file(1, CELL_X, CELL_Y);
  EXPECT_NE(std::string::npos, leave_and_read_file("Brom", cell).find(cell));
}

// The end of a jail term and the staff's reset take the prisoner out as the jail put him
// in: the server moves him to the reset level's bind point, his client answering or not,
// and his file keeps where it took him.
TEST_F(StaffCommands, TheEndOfATermAndTheResetFreeAPrisonerWhoseClientNeverFollows) {
  const std::string b = jail_a_player("Dirk", "Bodo", "tester5");
  ASSERT_FALSE(HasFailure());
  // The term, cut short by the test's script, runs out second by second of the server's
  // clock; Dirk keeps in touch.
  players_.type("Bodo", "/jailfor 3");
  std::string freed;
  for (int second = 0; second < 10 && freed.empty(); ++second) {
    ASSERT_TRUE(clock_->advance(1000));
    players_.client("Dirk").send("+");
    for (const std::string& l : received("Bodo"))
      if (l.rfind("L ", 0) == 0) freed = l;
  }
  ASSERT_FALSE(freed.empty()) << "the term never ran out";
  EXPECT_NE(IN_THE_CELL, freed);
  EXPECT_EQ(freed, position("Bodo"));

  players_.type("Dirk", "/jail " + b);
  ASSERT_EQ(IN_THE_CELL, position("Bodo"));
  EXPECT_EQ((Lines{"M /reset " + b, "M Player position reset."}), players_.type("Dirk", "/reset " + b));
  EXPECT_EQ(freed, position("Bodo"));

  int level = -1, x = -1, y = -1;
  ASSERT_EQ(3, std::sscanf(freed.c_str(), "L %d %d %d", &level, &x, &y));
  const std::string square = square_in_file(level, x, y);
  EXPECT_NE(std::string::npos, leave_and_read_file("Bodo", square).find(square));
}

// A prisoner who dies in the cell is not held there for ever: his term runs on while he is
// dead; he rises at once, as any dead player may, in the cell, his term running on; and
// dead again, once his term is over the jail lets him go and he rises where a free player
// rises.
TEST_F(StaffCommands, APrisonerWhoDiesInJailRisesInTheCellAndGoesFreeWhenHisTermEnds) {
  const std::string m = jail_a_player("Drew", "Mort", "tester5");
  ASSERT_FALSE(HasFailure());
  auto term = [&] {
    const std::string probed = players_.probe("Mort");
    const size_t at = probed.find(" jailed=");
    return at == std::string::npos ? -1 : std::atoi(probed.c_str() + at + 8);
  };
  // Seconds of the server's clock, each seen through a line of Drew's.
  auto pass_seconds = [&](int n) {
    for (int second = 0; second < n; ++second) {
      if (!clock_->advance(1000)) return false;
      talk::heard(players_.client("Drew"), "Drew");
    }
    return true;
  };
  players_.type("Mort", "/jailfor 100");
  players_.type("Drew", "/kill " + m);
  ASSERT_TRUE(has(received("Mort"), "M " + RED + "You have died! Press Alt-F1 to resurrect.")) << "he did not die";

  const int dead_at = term();
  ASSERT_TRUE(pass_seconds(4));
  const int later = term();
  EXPECT_LT(later, dead_at) << "the term waits while he is dead";
  EXPECT_GT(later, 0);

  const Lines rose = players_.lines("Mort", "/res");
  EXPECT_FALSE(has(rose, "M Not now!")) << testing::PrintToString(rose);
  EXPECT_TRUE(has(rose, "r")) << "he did not rise\n" << testing::PrintToString(rose);
  // He arrives in the cell, and nowhere else first (the level's line names his square).
  Lines arrivals;
  for (const std::string& l : rose)
    if (l.rfind("K ", 0) == 0) arrivals.push_back(l);
  ASSERT_EQ(1u, arrivals.size()) << testing::PrintToString(rose);
  EXPECT_EQ(0u, arrivals[0].find("K 0 1 1 38 24 ")) << arrivals[0];
  EXPECT_EQ(IN_THE_CELL, position("Mort"));
  EXPECT_GT(term(), 0) << "risen, he is still a prisoner";

  players_.type("Mort", "/jailfor 3");
  players_.type("Drew", "/kill " + m);
  std::string freed;
  for (int second = 0; second < 10 && freed.empty(); ++second) {
    ASSERT_TRUE(pass_seconds(1));
    for (const std::string& l : received("Mort"))
      if (l.rfind("L ", 0) == 0) freed = l;
  }
  ASSERT_FALSE(freed.empty()) << "his term never ran out while he was dead";
  EXPECT_NE(IN_THE_CELL, freed);
  EXPECT_EQ(0, term());
  const Lines risen = talk::say(players_.client("Mort"), "Mort", "^ d");
  EXPECT_TRUE(has(risen, "r")) << testing::PrintToString(risen);
  int x = -1, y = -1;
  EXPECT_EQ(2, std::sscanf(position("Mort").c_str(), "L 1 %d %d", &x, &y));
  EXPECT_FALSE(in_the_cell(x, y)) << x << "," << y;
  // The fight's cool-off of the staff's blow runs out: he then leaves the game at once.
  ASSERT_TRUE(pass_seconds(12));
}

TEST_F(StaffCommands, TheDungeonMasterLogsEveryWordAndKicksThroughTheGameMasterSet) {
  players_.enter("Dana", "testdm");
  const int victim = players_.enter("Vic", "tester2");
  const std::string v = std::to_string(victim);
  players_.type("Dana", "/Sms hello there");
  players_.type("Dana", "/kick " + v);
  EXPECT_TRUE(players_.disconnected("Vic"));
  EXPECT_TRUE(server_->wait_for_log("DM command (Dana) [Sms] [hello there]")) << server_->log();
  EXPECT_TRUE(server_->wait_for_log("DM command (Dana) [kick] [" + v + "]"));
  EXPECT_TRUE(server_->wait_for_log("Vic has been kicked by Dana!"));
  // The stocks with the flag: he is told of his 180 seconds at once; they count down a
  // second at a time from there.
  const int other = players_.enter("Otto", "tester2");
  players_.type("Dana", "/stocks " + std::to_string(other));
  const Lines told = talk::heard(players_.client("Otto"), "Otto");
  EXPECT_EQ(180, told_health(told, HN_IN_STOCKS)) << ::testing::PrintToString(told);
  const std::string otto = players_.probe("Otto");
  EXPECT_EQ(std::string::npos, otto.find(" stocks=0 ")) << otto;
  EXPECT_TRUE(server_->wait_for_log("Otto has been put in stocks by Dana!"));
}

TEST_F(StaffCommands, ServerControlBroadcastsSetsTheClockAndReports) {
  players_.enter("Dina", "testdm");
  players_.enter("Pia", "tester2");
  EXPECT_EQ((Lines{"M /sms ", "M "}), players_.type("Dina", "/sms"));
  EXPECT_EQ((Lines{"M "}), players_.heard("Pia"));
  EXPECT_EQ((Lines{"M /dm hi", "M \x15" "DM: hi"}), players_.type("Dina", "/dm hi"));
  EXPECT_EQ((Lines{"M \x15" "DM: hi"}), players_.heard("Pia"));
  players_.expect_each("Dina", {
                                   {"/settime 600", {"M /settime 600", "M Time set!"}},
                                   {"/setphase 12", {"M /setphase 12", "M Moon phase set!"}},
                                   {"/setphase", {"M /setphase ", "M current phase is 4", "M usage: setphase [0-7]"}},
                                   {"/setphase -3", {"M /setphase -3", "M current phase is 4", "M usage: setphase [0-7]"}},
                                   {"/setphase 9", {"M /setphase 9", "M Moon phase set!"}},
                                   {"/setphase 99999999999", {"M /setphase 99999999999", "M current phase is 1", "M usage: setphase [0-7]"}},
                                   {"/trace yes", {"M /trace yes", "M Trace is off"}},
                                   {"/trace", {"M /trace ", "M Trace is off"}},
                                   {"/reloadgms", {"M /reloadgms ", "M GM's reloaded, rc=0: GM list:", "M DM testdm", "M GM testgm"}},
                                   {"/shutdown", {"M /shutdown ", "M usage: shutdown [seconds|empty] (use -1 to abort)"}},
                                   {"/reloadclans", {"M /reloadclans ", "M clans reloaded, rc=0"}},
                                   {"/rconv", {"M /rconv ", "M conversations reloaded, rc=0"}},
                                   {"/pmerchdump", {"M /pmerchdump ", "M Done."}},
                                   {"/merchcleanup", {"M /merchcleanup "}},
                                   {"/pktdump", {"M /pktdump "}},
                               });
  const Lines settime = players_.type("Dina", "/settime 1440");
  ASSERT_EQ(3u, settime.size()) << testing::PrintToString(settime);
  EXPECT_EQ("M The time is 10:0", settime[1].substr(0, 18)) << "set to minute 600 just before";
  EXPECT_EQ("M usage: settime [0-1439]", settime[2]);
  const Lines date = players_.type("Dina", "/date");
  ASSERT_EQ(2u, date.size());
  EXPECT_TRUE(std::regex_match(date[1], std::regex("M [0-9]{4}-[0-9]{2}-[0-9]{2}"))) << date[1];
  // The packet dump is on now: the next line is logged.
  players_.type("Pia", "/probe");
  EXPECT_TRUE(server_->wait_for_log("[T /probe]")) << server_->log();
  players_.type("Dina", "/pktdump");
}

TEST_F(StaffCommands, ReloadsApplyNewFilesAndKeepTheOldTablesWhenAFileIsDamaged) {
  players_.enter("Rhea", "testdm");
  EXPECT_NE(std::string::npos, players_.probe("Rhea").find(" pvp_level=5 "));
  set_setting("pvp_level", "9");
  const Lines rc = players_.type("Rhea", "/rc");
  ASSERT_EQ(3u, rc.size()) << testing::PrintToString(rc);
  EXPECT_TRUE(std::regex_match(rc[1], std::regex("M [0-9]+ cronjob\\(s\\) loaded"))) << rc[1];
  EXPECT_EQ("M crafting reloaded", rc[2]);
  EXPECT_NE(std::string::npos, players_.probe("Rhea").find(" pvp_level=9 "));
  set_setting("pvp_level", "5");
  players_.type("Rhea", "/rc");

  EXPECT_EQ((Lines{"M /ri ", "M items reloaded, rc=0"}), players_.type("Rhea", "/ri"));
  make_unreadable("dat/other.txt");
  EXPECT_EQ((Lines{"M /ri ", "M items reloaded, rc=1"}), players_.type("Rhea", "/ri"));
  restore("dat/other.txt");
  EXPECT_NE(std::string::npos, players_.probe("Rhea").find(" item=mug ")) << players_.probe("Rhea");

  const Lines spells = players_.lines("Rhea", "/rspells");
  const auto z = std::find(spells.begin(), spells.end(), "Z");
  ASSERT_NE(spells.end(), z) << testing::PrintToString(spells);
  EXPECT_EQ("M spells reloaded (you don't have to restart your client, but everyone else does)!", *(z + 1));
  make_unreadable("dat/spells.txt");
  const Lines failed = players_.lines("Rhea", "/rspells");
  restore("dat/spells.txt");
  EXPECT_EQ(failed.end(), std::find(failed.begin(), failed.end(), "Z"));
  EXPECT_EQ((Lines{"M /rspells ", "M spells not reloaded, rc=1"}), talk::replies(failed));
  EXPECT_NE(std::string::npos, players_.probe("Rhea").find(" spell=quake")) << players_.probe("Rhea");
}

}  // namespace

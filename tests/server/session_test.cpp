// A whole session inside the test process: logging in with a new or a saved character, the
// start-of-game lines, one character in one slot only, the stocks, the slots filling up,
// and leaving by the quit line, by a closed connection and at shutdown, each saving once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/strings.h"
#include "rules/monster_ai.h"
#include "server/shutdown.h"
#include "server/sessions/account_stocks.h"
#include "social/staff_jobs.h"
#include "tests/saved_global.h"
#include "tests/server/session_fixture.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_edits.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Session : public SessionTest {
 protected:
  // The dungeon masters' password of a test that needs one: its own word (the run folder's
  // is made at random when its server first starts).
  std::string own_dm_password() {
    const std::string word = "session-dm-word";
    server_config.set("dm_passwd", word);
    return word;
  }

  // Saves are counted in the trace: every write of a player file opens its scope.
  void trace_saves() {
    trace_path = folder_.path("trace.txt");
    trace_on = true;
    // An outermost scope starts the trace file afresh: one stays open, as in the server.
    run_scope_ = std::make_unique<TraceScope>("test");
  }
  int saves() const { return count_of(slurp(trace_path), "* plr::save function enter"); }

  std::unique_ptr<TraceScope> run_scope_;
};

TEST_F(Session, NewCharacterGetsTheStartOfGameLinesInOrder) {
  TestClient client;
  int slot = -1;
  ASSERT_EQ("C0", log_in(client, new_warrior("Anna"), &slot)) << log();
  ASSERT_EQ(0, slot);
  StartOfGame start;
  ASSERT_TRUE(client.read_start_of_game(start));
  EXPECT_EQ("INIT 0 0 0 0 0 0 0 0 Anna M 0 0", start.init);
  EXPECT_EQ('H', first_char(start.stats)) << start.stats;
  EXPECT_FALSE(start.sight.empty());
  EXPECT_EQ(std::string::npos, start.sight.find_first_not_of("0123456789")) << start.sight;
  EXPECT_EQ("p 1 0 0 1.000000 66.700000 50 0 0 0 0 0", start.settings);
  std::vector<std::string> words;
  split(start.arms, " ", words);
  EXPECT_EQ("#", words.at(0));
  EXPECT_EQ(16u, words.size()) << start.arms;
  split(start.skills, ":", words);
  EXPECT_EQ(static_cast<size_t>(sc.max_skills()) + 1, words.size()) << start.skills;
  EXPECT_EQ(start.skills.size(), start.skill_bonuses.size());
  std::string empty_binds, unbound_spells;
  for (int i = 0; i < 60; ++i) {
    empty_binds += "0 ";
    unbound_spells += "-1 ";
  }
  EXPECT_EQ(empty_binds, start.item_binds);
  EXPECT_EQ(unbound_spells, start.spell_binds);
  EXPECT_EQ("", start.known_spells) << "a new warrior knows no spell";
  // Then the health line, the game time and the title.
  std::string line;
  ASSERT_TRUE(client.receive(line));
  EXPECT_EQ(player_table[0].mk_health_line(), line);
  ASSERT_TRUE(client.receive(line));
  EXPECT_EQ('t', first_char(line)) << line;
  ASSERT_TRUE(client.receive(line));
  EXPECT_EQ('n', first_char(line)) << line;

  const Player& p = player_table[0];
  EXPECT_TRUE(p.in_use);
  EXPECT_EQ(TOWN, p.map_level);
  EXPECT_EQ(BIND_X, p.x);
  EXPECT_EQ(BIND_Y, p.y);
  EXPECT_EQ(100, p.lag_count) << "lagging until the first action";
  // The warrior's starting kit and the common one (server.cfg).
  EXPECT_EQ(5, player_inventories[0].get_qty(Item(0xc0)));
  EXPECT_EQ(50, player_inventories[0].get_qty(Item(0x100)));
  EXPECT_EQ(1, player_inventories[0].get_qty(Item(0x1)));
  EXPECT_TRUE(contains(slurp("etc/accounts.txt"), "\ntester1:Anna\n"));
  EXPECT_TRUE(contains(log(), "New player created (Anna)"));
  EXPECT_TRUE(contains(log(), "Anna has joined the game (id=0 ip=127.0.0.0 ac=tester1 bin=drel hdd=1A2B3C4D lvl=1).  "
                              "1 player(s) online."))
      << log();
  EXPECT_FALSE(contains(log(), TESTER_PW));
}

// Each way out saves the player file once, and the character comes back where it was.
enum class Exit { QuitLine, ClosedConnection, Shutdown };

class Leaving : public Session, public ::testing::WithParamInterface<Exit> {};

TEST_P(Leaving, SavesOnceAndTheCharacterComesBackWhereHeWas) {
  trace_saves();
  TestClient client;
  const int slot = enter(client, new_warrior("Anna"));
  ASSERT_EQ(0, slot);
  Player& p = player_table[slot];
  // He walked over to the market meanwhile.
  p.mov_to(20, 12);
  p.mana = 3;
  const int saves_before = saves();
  switch (GetParam()) {
    case Exit::QuitLine:
      say(client, "q", [&] { return player_ids.is_free(slot); });
      break;
    case Exit::ClosedConnection:
      client.close();
      EXPECT_TRUE(serve_until([&] { return player_ids.is_free(slot); }));
      break;
    case Exit::Shutdown:
      shut_down_server();
      break;
  }
  EXPECT_EQ(1, saves() - saves_before) << log();
  EXPECT_TRUE(contains(log(), "Anna (id=0, ip=127.0.0.0, ac=tester1, lvl=1) quit/removed. 0 player(s) online."))
      << log();
  const std::string saved = slurp(player_file("Anna"));
  EXPECT_TRUE(contains(saved, "\nX=20\nY=12\nZ=1\n")) << saved;
  EXPECT_EQ(0, player_inventories[slot].count);
  EXPECT_FALSE(p.in_use);

  // Back again with the saved character.
  TestClient again;
  ASSERT_EQ("C0", log_in(again, LoginWords::existing(TESTER, TESTER_PW, "Anna"))) << log();
  const Player& back = player_table[0];
  EXPECT_EQ(TOWN, back.map_level);
  EXPECT_EQ(20, back.x);
  EXPECT_EQ(12, back.y);
  EXPECT_EQ(5, player_inventories[0].get_qty(Item(0xc0)));
}

INSTANTIATE_TEST_SUITE_P(Session, Leaving, ::testing::Values(Exit::QuitLine, Exit::ClosedConnection, Exit::Shutdown),
                         [](const ::testing::TestParamInfo<Exit>& info) {
                           switch (info.param) {
                             case Exit::QuitLine: return std::string("QuitLine");
                             case Exit::ClosedConnection: return std::string("ClosedConnection");
                             case Exit::Shutdown: return std::string("Shutdown");
                           }
                           return std::string();
                         });

TEST_F(Session, ACharacterHoldsOneSlotOnly) {
  TestClient maker;
  enter(maker, new_warrior("Anna"));
  say(maker, "q", [] { return player_ids.is_free(0); });
  TestClient first;
  enter(first, LoginWords::existing(TESTER, TESTER_PW, "Anna"));
  // Capitals make no other character, and a dungeon master makes no exception.
  spit("sdat/dms.txt", "tester3\n");
  staff_lists.load();
  LoginWords as_dm = LoginWords::existing("tester3", "tester3-pw", "aNNA");
  as_dm.dm_password = own_dm_password();
  for (const LoginWords& words : {LoginWords::existing(TESTER, TESTER_PW, "Anna"), as_dm}) {
    TestClient second;
    int slot = -1;
    EXPECT_EQ("C4", log_in(second, words, &slot)) << words.character << "\n" << log();
    EXPECT_TRUE(player_ids.is_free(slot));
  }
  EXPECT_TRUE(player_table[0].in_use);
}

TEST_F(Session, TwoCharactersOfOneAccountGoIntoTheStocks) {
  TestClient first, second;
  enter(first, new_warrior("Anna"));
  std::string line;
  while (first.receive(line, 200)) {
  }
  enter(second, new_warrior("Bert"));
  EXPECT_EQ(-1, player_table[0].get_health(HN_IN_STOCKS));
  EXPECT_EQ(-1, player_table[1].get_health(HN_IN_STOCKS));
  EXPECT_TRUE(contains(log(), "Player (or account) already in use (putting in stocks): (a=tester1 loggingin=Bert "
                              "ingame=Anna"));
  // Both are told why: the first through his health line and a message, the second once he
  // has entered.
  const std::string why = std::string("M ") + ACCOUNT_STOCKS_REASON;
  bool health_line = false, first_told = false, second_told = false;
  while (first.receive(line, 500)) {
    health_line = health_line || line == player_table[0].mk_health_line();
    first_told = first_told || line == why;
  }
  while (second.receive(line, 200)) second_told = second_told || line == why;
  EXPECT_TRUE(health_line);
  EXPECT_TRUE(first_told);
  EXPECT_TRUE(second_told);

  // When one leaves, the other is free again and told so.
  say(second, "q", [] { return player_ids.is_free(1); });
  EXPECT_EQ(0, player_table[0].get_health(HN_IN_STOCKS));
  bool freed = false;
  while (first.receive(line, 500)) freed = freed || line == "M The other character of your account has left: you are free to move again.";
  EXPECT_TRUE(freed);
}

TEST_F(Session, TheStaffsStocksOutlastTheAccountsOtherCharacter) {
  // Three characters of one account: the first leaving frees nobody while two remain; a
  // character the staff put in the stocks (a count of seconds) stays there.
  TestClient a, b, c;
  enter(a, new_warrior("Anna"));
  enter(b, new_warrior("Bert"));
  enter(c, new_warrior("Cara"));
  say(c, "q", [] { return player_ids.is_free(2); });
  EXPECT_EQ(ACCOUNT_STOCKS, player_table[0].get_health(HN_IN_STOCKS));
  EXPECT_EQ(ACCOUNT_STOCKS, player_table[1].get_health(HN_IN_STOCKS));
  player_table[0].set_health(HN_IN_STOCKS, 180);
  say(b, "q", [] { return player_ids.is_free(1); });
  EXPECT_EQ(180, player_table[0].get_health(HN_IN_STOCKS));
}

TEST_F(Session, FiveLoginsFillTheSlotsAndASixthConnectionIsRefused) {
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    clients.push_back(std::make_unique<TestClient>());
    const std::string account = "tester" + std::to_string(i + 1);
    EXPECT_EQ(i, enter(*clients.back(), new_warrior("Player" + std::to_string(i), account, account + "-pw")));
  }
  EXPECT_EQ(MAX_PLAYERS,
            std::count_if(std::begin(player_table), std::end(player_table), [](const Player& p) { return p.in_use; }));
  TestClient sixth;
  ASSERT_TRUE(sixth.connect(net.listening_port()));
  loop_->pass();
  EXPECT_EQ(1, sixth.read_ack()) << "NAK";
}

// A connection lost in a fight leaves the character in the world for a while.
struct LostConnection {
  const char* name;
  bool in_fight, dm, permadead;
  bool stays;
};

class LinkDead : public Session, public ::testing::WithParamInterface<LostConnection> {};

TEST_P(LinkDead, StaysInAFightOnly) {
  const LostConnection& c = GetParam();
  TestClient maker;
  enter(maker, new_warrior("Anna"));
  say(maker, "q", [] { return player_ids.is_free(0); });
  trace_saves();
  TestClient client;
  const int slot = enter(client, LoginWords::existing(TESTER, TESTER_PW, "Anna"));
  Player& p = player_table[slot];
  p.cooloffs[CO_COMBAT] = c.in_fight ? 5 : 0;
  p.dm = c.dm;
  p.permadeath_delete = c.permadead;
  const int saves_before = saves();
  client.close();
  serve_until([&] { return p.leaving || player_ids.is_free(slot); });
  EXPECT_EQ(c.stays, p.leaving);
  EXPECT_EQ(c.stays, p.in_use);
  EXPECT_EQ(c.stays, player_ids.is_used(slot));
  EXPECT_EQ(c.stays || c.permadead ? 0 : 1, saves() - saves_before);
  if (c.stays) {
    EXPECT_EQ(10, p.cooloffs[CO_LINK_GRACE]) << "ten seconds link-dead";
    TestClient again;
    EXPECT_EQ("C4", log_in(again, LoginWords::existing(TESTER, TESTER_PW, "Anna"))) << "still in the world";
  }
  if (c.permadead) {
    EXPECT_FALSE(std::filesystem::exists(player_file("Anna")));
    EXPECT_TRUE(contains(log(), "UNKNOWN (id=0) quit/removed."));
  }
}

INSTANTIATE_TEST_SUITE_P(Session, LinkDead,
                         ::testing::Values(LostConnection{"OutOfAFight", false, false, false, false},
                                           LostConnection{"InAFight", true, false, false, true},
                                           LostConnection{"DungeonMasterInAFight", true, true, false, false},
                                           LostConnection{"PermanentlyDead", true, false, true, false}),
                         [](const ::testing::TestParamInfo<LostConnection>& info) { return std::string(info.param.name); });

TEST_F(Session, OthersAreToldOfALeaverUnlessHeIsAHiddenDungeonMaster) {
  TestClient anna, bert;
  enter(anna, new_warrior("Anna"));
  enter(bert, new_warrior("Bert", "tester2", "tester2-pw"));
  player_table[1].party_invite_from = 0;
  player_table[1].clan_invite_from = 0;
  std::string line;
  while (bert.receive(line, 200)) {
  }
  say(anna, "q", [] { return player_ids.is_free(0); });
  bool told = false;
  while (bert.receive(line, 500)) told = told || line == "M \x18" "Anna has left the game.";
  EXPECT_TRUE(told);
  EXPECT_EQ(-1, player_table[1].party_invite_from);
  EXPECT_EQ(-1, player_table[1].clan_invite_from);

  // A hidden dungeon master comes and goes unseen, but the log knows.
  spit("sdat/dms.txt", "tester3\n");
  staff_lists.load();
  TestClient dm;
  LoginWords words = new_warrior("Carl", "tester3", "tester3-pw");
  words.hidden = 1;
  const int slot = enter(dm, words);
  EXPECT_TRUE(player_table[slot].dm);
  EXPECT_EQ(-1, player_table[slot].get_health(HN_INVISIBLE));
  EXPECT_TRUE(contains(log(), "Carl has logged on as a DM"));
  say(dm, "q", [&] { return player_ids.is_free(slot); });
  // (Bert holds Carl's identity line all the same, as everyone in the game does.)
  bool told_of_carl = false;
  while (bert.receive(line, 500)) told_of_carl = told_of_carl || (first_char(line) == 'M' && contains(line, "Carl"));
  EXPECT_FALSE(told_of_carl);
  EXPECT_TRUE(contains(log(), "Carl (id=0, ip=127.0.0.0, ac=tester3, lvl=1) quit/removed.")) << log();
}

// A leave costs the others what it changed: Bert, who was shown Anna, is told she is gone
// in one line and made no view again; when she leaves a portal of hers behind, which closes
// with her, he is sent his whole view again.
TEST_F(Session, ALeaverLeavesTheOthersViewsAsHeChangedThem) {
  TestClient anna, bert;
  const int slot = enter(anna, new_warrior("Anna"));
  const int bert_slot = enter(bert, new_warrior("Bert", "tester2", "tester2-pw"));
  // New characters wake on the bind point: she steps beside him.
  SMap& town = *get_loaded_map(TOWN);
  Player& her = player_table[slot];
  for (int x = BIND_X + 1; x <= BIND_X + 3; ++x)
    if (town.get_sent_id_at(x, BIND_Y) < 0 && town.CMap::notblocked(x, BIND_Y, false)) {
      town.remove_sent_data(&her);
      her.mov_to(x, BIND_Y);
      town.set_sent_data(her.x, her.y, her.id, her.code, &her);
      break;
    }
  ASSERT_NE(BIND_X, her.x) << "a free square beside the bind point";
  // His client asks for his view, and is shown her.
  say(bert, "F", [&] { return player_table[bert_slot].view_map.count(slot) == 1; });
  const auto leave = [&](TestClient& client) {
    std::string line;
    while (bert.receive(line, 200)) {
    }
    say(client, "q", [&] { return player_ids.is_free(slot); });
    std::vector<std::string> got;
    while (bert.receive(line, 500)) got.push_back(line);
    return got;
  };
  const std::string gone = "o " + encode_b222(slot) + " " + encode_b222(-1);
  std::vector<std::string> got = leave(anna);
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), gone)) << ::testing::PrintToString(got);
  EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& l) { return first_char(l) == 'F'; }))
      << ::testing::PrintToString(got);
  EXPECT_EQ(0, player_table[bert_slot].view_map.count(slot));

  TestClient again;
  ASSERT_EQ(slot, enter(again, LoginWords::existing(TESTER, TESTER_PW, "Anna")));
  const int portals = town.portal_count;
  for (int dx = -1; dx <= 1 && town.portal_count == portals; ++dx)
    for (int dy = -1; dy <= 1 && town.portal_count == portals; ++dy)
      create_portal(slot, her.x + dx, her.y + dy, TOWN, BIND_X, BIND_Y, TOWN);
  ASSERT_EQ(portals + 1, town.portal_count) << "a portal of hers beside her";
  got = leave(again);
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& l) { return first_char(l) == 'F'; }))
      << ::testing::PrintToString(got);
}

TEST_F(Session, HiddenLogonNeedsADungeonMaster) {
  TestClient client;
  LoginWords words = new_warrior("Anna");
  words.hidden = 1;
  const int slot = enter(client, words);
  EXPECT_FALSE(player_table[slot].dm);
  EXPECT_FALSE(player_table[slot].dm_invisible);
  EXPECT_EQ(0, player_table[slot].get_health(HN_INVISIBLE));
}

// The dungeon-master password keeps the account's link to the character unless the
// account is on the staff list.
TEST_F(Session, DungeonMasterPasswordNeedsTheLinkOrTheStaffList) {
  TestClient owner;
  enter(owner, new_warrior("Bert", "tester2", "tester2-pw"));
  say(owner, "q", [] { return player_ids.is_free(0); });
  LoginWords words = LoginWords::existing(TESTER, TESTER_PW, "Bert");
  words.dm_password = own_dm_password();
  TestClient stranger;
  EXPECT_EQ("C6", log_in(stranger, words)) << log();

  spit("sdat/dms.txt", "  tester1  \n");
  staff_lists.load();
  TestClient staff;
  ASSERT_EQ("C0", log_in(staff, words)) << log();
  StartOfGame start;
  ASSERT_TRUE(staff.read_start_of_game(start));
  EXPECT_EQ("INIT 0 1 ", start.init.substr(0, 9));
  EXPECT_TRUE(player_table[0].dm);
}

TEST_F(Session, StaffMayLogInWhileAShutdownCountsDown) {
  shutdown_countdown = 30;
  TestClient player;
  EXPECT_EQ("C9", log_in(player, new_warrior("Anna"))) << log();
  LoginWords words = new_warrior("Anna");
  words.dm_password = own_dm_password();
  TestClient dm;
  EXPECT_EQ("C0", log_in(dm, words)) << log();
}

TEST_F(Session, AStartLevelThatCannotBeLoadedEndsTheLoginNotTheServer) {
  server_config.set("start_level", 99);  // no such level
  TestClient client;
  int slot = -1;
  EXPECT_EQ("C0", log_in(client, new_warrior("Anna"), &slot));
  EXPECT_TRUE(contains(log(), "loadmap failed for get-start-level lvl=99"));
  EXPECT_TRUE(player_ids.is_free(slot));
  EXPECT_EQ(0, quit_flag);
  // He was linked to his account and written with the link, so that he can come back once
  // the level is there again.
  EXPECT_TRUE(std::filesystem::exists(player_file("Anna")));
  std::string line;
  EXPECT_FALSE(client.receive(line, 1000));
  EXPECT_TRUE(client.closed());
}

TEST_F(Session, AFlagGameLevelTakesThePlayerOutOfHisParty) {
  TestClient client;
  enter(client, new_warrior("Anna"));
  Player& p = player_table[0];
  p.party = 12;
  say(client, "q", [] { return player_ids.is_free(0); });
  levels[TOWN]->ctf = true;
  TestClient again;
  enter(again, LoginWords::existing(TESTER, TESTER_PW, "Anna"));
  EXPECT_EQ(-1, player_table[0].party);
  int x = 0, y = 0;
  ASSERT_EQ(0, levels[TOWN]->find_start_position(x, y, -1, 0));
  EXPECT_EQ(x, player_table[0].x);
  EXPECT_EQ(y, player_table[0].y);
}

TEST_F(Session, UndefinedItemsAndWornItemsNotCarriedAreDropped) {
  TestClient client;
  enter(client, new_warrior("Anna"));
  say(client, "q", [] { return player_ids.is_free(0); });
  // Edit the saved file: an item with no definition, a worn ring he does not carry and a
  // worn weapon he does carry.
  std::string text = slurp(player_file("Anna"));
  text += "ITEM=00000fff 3\n";
  for (const auto& [key, item] : {std::pair<std::string, std::string>{"RING1=", "00000044"}, {"WEAPON=", "00000001"}}) {
    const size_t at = text.find("\n" + key) + 1;
    text.replace(at, text.find('\n', at) - at, key + item);
  }
  spit(player_file("Anna"), text);
  TestClient again;
  enter(again, LoginWords::existing(TESTER, TESTER_PW, "Anna"));
  EXPECT_EQ(0, player_inventories[0].get_qty(Item(0xfff)));
  EXPECT_EQ(Item(), player_table[0].ring1);
  EXPECT_EQ(Item(0x1), player_table[0].weapon);
}

}  // namespace

// A round of the monsters' tick is spread over eight passes, each walking at most its
// share of the registry; a staff job goes on by a step on the passes without a slice, so
// the two never lengthen one pass together. Turn-based play opens the tick's gate once.
TEST_F(Session, TheMonstersTickInSlicesAndAStaffJobStepsBetweenThem) {
  struct CountedJob : StaffJob {
    explicit CountedJob(int& steps) : steps_(steps) {}
    bool step() override { return ++steps_ >= 100; }
    int& steps_;
  };
  SavedGlobal<MonsterTickGate> gate(monster_tick_gate);
  SavedGlobal<int64_t> seconds(curr_s);
  TestClient client;
  const int slot = enter(client, new_warrior("Anna"));
  ASSERT_GE(slot, 0);
  const Player& anna = player_table[slot];
  ASSERT_EQ(0, monsters.load_bases());
  std::vector<int> rats;
  for (int i = 0; i < 20; ++i)
    if (Monster* m = spawn_at(0x210, anna.x + 3 + i % 5, anna.y + 3 + i / 5, anna.map_level, true)) rats.push_back(m->id);
  const size_t round_size = monsters.enum_array.size();
  ASSERT_EQ(20u, rats.size());
  const size_t share = (round_size + 7) / 8;
  common_config.set("turn_based", 1);
  monster_tick_gate.last_turn = curr_s - 1;
  int steps = 0;
  start_staff_job(slot, std::make_unique<CountedJob>(steps));
  ASSERT_EQ(1, steps) << "the first step at once";
  size_t walked = 0;
  int slice_passes = 0;
  // Eight passes, or more when a slice ran out of its time (a loaded machine).
  for (int pass = 1; pass <= 8 || (walked < round_size && pass <= 8 * static_cast<int>(round_size)); ++pass) {
    const int before = steps;
    loop_->pass();
    const size_t slice = loop_->monsters_walked_last_pass();
    EXPECT_GE(share, slice) << "pass " << pass;
    EXPECT_EQ(slice == 0 ? 1 : 0, steps - before) << "pass " << pass << ": a staff step only without a slice";
    walked += slice;
    if (slice > 0) ++slice_passes;
  }
  EXPECT_EQ(round_size, walked) << "the whole registry, once";
  EXPECT_LE(static_cast<int>((round_size + share - 1) / share), slice_passes);
  const int after_round = steps;
  for (int pass = 1; pass <= 8; ++pass) loop_->pass();
  EXPECT_EQ(0u, loop_->monsters_walked_last_pass()) << "the same turn: no new round";
  EXPECT_EQ(after_round + 8, steps) << "a step on each pass without a slice";
  EXPECT_TRUE(staff_job_running(slot));
  drop_staff_jobs();
  for (int id : rats) monsters.remove(id);
}

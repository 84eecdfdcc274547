// Entering and leaving the game on the real server: the start-of-game lines of a good login,
// the player file written once by each way out and read again after a restart, one slot
// per character, five slots in all.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/strings.h"
#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const TESTER = "tester1";
const char* const TESTER_PW = "tester1-pw";

LoginWords new_warrior(const std::string& name, const std::string& account = TESTER,
                       const std::string& password = TESTER_PW) {
  return LoginWords::creating(account, password, name, 0, 0, 0x200, 'M');
}

// The server with tracing on: every write of a player file shows in the trace.
void with_trace(ServerHarness& server) {
  server.set_setting("trace", "1");
  server.set_setting("trace_password", "kvox");
  std::filesystem::create_directories(server.path("trace"));
}

// Player files written for one player alone: a save point (the minute's, or one a file
// handed to the store brings, whenever the loop gets to it) writes every player in the
// game and is not counted.
int player_saves(const ServerHarness& server) {
  std::istringstream trace(slurp(server.path("trace/drelsv.txt")));
  int saves = 0;
  bool in_save_point = false;
  for (std::string line; std::getline(trace, line);) {
    if (contains(line, "* save point function enter")) in_save_point = true;
    if (contains(line, "* save point function exit")) in_save_point = false;
    if (!in_save_point && contains(line, "* plr::save function enter")) ++saves;
  }
  return saves;
}

// Waits until the trace shows `saves` player files written for one player alone.
bool wait_for_player_saves(const ServerHarness& server, int saves) {
  const int64_t deadline = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS;
  while (player_saves(server) < saves && platform::now_ms() < deadline) platform::sleep_ms(10);
  return player_saves(server) >= saves;
}

// The "x y level" of the statistics line "H x y level ...".
std::string position_of(const std::string& stats) {
  std::vector<std::string> words;
  split(stats, " ", words);
  return words.size() > 3 ? words[1] + " " + words[2] + " " + words[3] : "";
}

TEST(GameEntry, AGoodLoginGetsTheStartOfGameLines) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient client;
  ASSERT_EQ("C0", client.log_in(server.port(), new_warrior("Anna"))) << server.log();
  StartOfGame start;
  const bool entered = client.read_start_of_game(start);
  ASSERT_TRUE(entered) << server.log();
  EXPECT_EQ("INIT 0 0 0 0 0 0 0 0 Anna M 0 0", start.init);
  EXPECT_EQ("7 7 1", position_of(start.stats)) << "the temple's bind point in Riverford";
  EXPECT_EQ("p 1 0 0 1.000000 66.700000 50 0 0 0 0 0", start.settings);
  EXPECT_EQ('#', first_char(start.arms));
  std::vector<std::string> binds;
  split(start.item_binds, " ", binds);
  EXPECT_EQ(61u, binds.size()) << "60 items, each followed by a blank";
  split(start.spell_binds, " ", binds);
  EXPECT_EQ(61u, binds.size());
  EXPECT_TRUE(server.wait_for_log(
      "Anna has joined the game (id=0 ip=127.0.0.0 ac=tester1 bin=drel hdd=1A2B3C4D lvl=1).  1 player(s) online."))
      << server.log();
  // The bundled scripts load whole, and the hooks a login runs find their functions.
  EXPECT_NE(std::string::npos, server.log().find("load scripts rc=0")) << server.log();
  EXPECT_EQ(std::string::npos, server.log().find("lua error")) << server.log();
  EXPECT_EQ(std::string::npos, server.log().find("status=1")) << server.log();
}

// A new character of each bundled class knows the first steps of his class: its skills
// (five points each, the world's scripts give them) and a spell or ability of level 1 he
// can use at once; and he holds the arms and armour of his starting goods ready
// (server.cfg starting_inv_<class>; a shield only beside a one-handed weapon).
TEST(GameEntry, ANewCharacterOfEachClassStartsWithItsSkillsAndSpells) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  const struct {
    const char* name;
    int cls;
    std::vector<int> skills;  // line numbers of dat/skills.txt
    std::string spells;       // known spells, each followed by a blank
    std::string readied;      // the arms line's weapon, shield and armour
  } cases[] = {
      {"Wulf", 0, {0, 29}, "15 ", "# 1 50 41"},          // swords, soldiering; taunt
      {"Mira", 1, {15, 16, 17}, "2 14 43 ", "# e 0 44"},  // sorcery, elementalism, divinity; minor heal, zap, light
      {"Rook", 2, {2, 23}, "7 ", "# 6 0 41"},           // daggers, stealth; quick strike
      {"Fern", 3, {3, 26}, "7 46 ", "# 8 0 41"},        // archery, taming; quick strike, locate
  };
  int account = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestClient client;
    const std::string acc = "tester" + std::to_string(account++);
    ASSERT_EQ("C0", client.log_in(server.port(), LoginWords::creating(acc, acc + "-pw", c.name, 0, c.cls, 0x200, 'M')))
        << server.log();
    StartOfGame start;
    ASSERT_TRUE(client.read_start_of_game(start)) << server.log();
    std::vector<std::string> values;
    split(start.skills, ":", values);
    for (int skill : c.skills) {
      ASSERT_LT(static_cast<size_t>(skill), values.size()) << start.skills;
      EXPECT_GT(std::atof(values[static_cast<size_t>(skill)].c_str()), 0.0) << skill << " in " << start.skills;
    }
    EXPECT_EQ(c.spells, start.known_spells);
    EXPECT_EQ(0u, start.arms.rfind(std::string(c.readied) + " ", 0)) << start.arms;
    client.send("q");
    ASSERT_TRUE(server.wait_for_log(std::string(c.name) + " (id=")) << server.log();
  }
}

// A new character wakes in the temple and walks out of its door: every square of the
// road and of the grass row in front of the temple, from the door to the road south to the
// market, takes his step. Nobody of the town stands in his way: the server would shove him
// aside, but the client, which sees him there, says "Blocked!" and sends no step (the
// wandering folk, who come and go, are left out; whoever the level and the quests place
// stays).
TEST(GameEntry, ANewCharacterWalksOutOfTheTempleUnhindered) {
  ServerHarness server;
  server.remove_spawners(1);
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient client;
  ASSERT_EQ("C0", client.log_in(server.port(), new_warrior("Newt"))) << server.log();
  StartOfGame start;
  ASSERT_TRUE(client.read_start_of_game(start)) << server.log();
  ASSERT_EQ("7 7 1", position_of(start.stats));
  client.send("+");
  // Down through the door (7, 9), along the grass row to the road south (13, 11), and
  // back along the road in front of the temple.
  const int walk[][2] = {{7, 8},  {7, 9},  {7, 10},  {6, 11},  {7, 11},  {8, 11},  {9, 11}, {10, 11}, {11, 11},
                         {12, 11}, {13, 10}, {12, 10}, {11, 10}, {10, 10}, {9, 10}, {8, 10}, {7, 10}};
  int x = 7, y = 7, request = 0;
  for (const auto& to : walk) {
    const std::string step = std::to_string(to[0]) + "," + std::to_string(to[1]);
    client.send("m " + std::to_string(to[0]) + " " + std::to_string(to[1]) + " 1 " + std::to_string(x) + " " +
                std::to_string(y) + " " + std::to_string(++request));
    client.send("^ i");
    std::string where;
    for (std::string line; where.empty() && client.receive(line);) {
      EXPECT_NE(0u, line.rfind("m ", 0)) << "the step to " << step << " was answered " << line;
      EXPECT_FALSE(contains(line, "You shove")) << "someone stood on " << step << ": " << line;
      if (line.rfind("L 1 ", 0) == 0) where = line.substr(4);
    }
    ASSERT_EQ(std::to_string(to[0]) + " " + std::to_string(to[1]), where) << "the step to " << step << "\n"
                                                                          << server.log();
    x = to[0];
    y = to[1];
  }
}

enum class Exit { QuitLine, ClosedConnection, Interrupt };

class GameExit : public ::testing::TestWithParam<Exit> {};

TEST_P(GameExit, SavesOnceAndTheCharacterComesBackAfterARestart) {
  ServerHarness server;
  with_trace(server);
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto client = std::make_unique<TestClient>();
  ASSERT_EQ("C0", client->log_in(server.port(), new_warrior("Anna"))) << server.log();
  StartOfGame start;
  const bool entered = client->read_start_of_game(start);
  ASSERT_TRUE(entered) << server.log();
  ASSERT_TRUE(server.wait_for_log("Anna has joined the game"));
  // A new character is saved once when he is made, placed where he starts: count from there.
  ASSERT_TRUE(wait_for_player_saves(server, 1));
  const int before = player_saves(server);
  ASSERT_EQ(1, before);
  switch (GetParam()) {
    case Exit::QuitLine:
      client->send("q");
      break;
    case Exit::ClosedConnection:
      client.reset();
      break;
    case Exit::Interrupt:
      ASSERT_EQ(0, server.stop(SIGINT)) << server.log();
      break;
  }
  ASSERT_TRUE(server.wait_for_log("Anna (id=0, ip=127.0.0.0, ac=tester1, lvl=1) quit/removed. 0 player(s) online."))
      << server.log();
  EXPECT_EQ(1, player_saves(server) - before);
  if (server.running()) {
    ASSERT_EQ(0, server.stop(SIGTERM));
  }

  // Somebody moved him while the server was down; he comes back there.
  const std::string file = server.path("splayers/Anna.plr");
  std::string text = slurp(file);
  ASSERT_TRUE(contains(text, "\nX=7\nY=7\nZ=1\n")) << text;
  text.replace(text.find("\nX=7\nY=7\n"), 9, "\nX=20\nY=12\n");
  spit(file, text);
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient again;
  ASSERT_EQ("C0", again.log_in(server.port(), LoginWords::existing(TESTER, TESTER_PW, "Anna"))) << server.log();
  ASSERT_TRUE(again.read_start_of_game(start)) << server.log();
  EXPECT_EQ("20 12 1", position_of(start.stats));
}

INSTANTIATE_TEST_SUITE_P(Server, GameExit, ::testing::Values(Exit::QuitLine, Exit::ClosedConnection, Exit::Interrupt),
                         [](const ::testing::TestParamInfo<Exit>& info) {
                           switch (info.param) {
                             case Exit::QuitLine: return std::string("QuitLine");
                             case Exit::ClosedConnection: return std::string("ClosedConnection");
                             case Exit::Interrupt: return std::string("Interrupt");
                           }
                           return std::string();
                         });

TEST(GameEntry, TheSameCharacterTwiceIsRefused) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient maker;
    ASSERT_EQ("C0", maker.log_in(server.port(), new_warrior("Anna"))) << server.log();
    StartOfGame start;
    const bool entered = maker.read_start_of_game(start);
    ASSERT_TRUE(entered);
    maker.send("q");
    ASSERT_TRUE(server.wait_for_log("Anna (id=0, ip=127.0.0.0, ac=tester1, lvl=1) quit/removed."));
  }
  TestClient first, second;
  ASSERT_EQ("C0", first.log_in(server.port(), LoginWords::existing(TESTER, TESTER_PW, "Anna"))) << server.log();
  StartOfGame start;
  ASSERT_TRUE(first.read_start_of_game(start));
  EXPECT_EQ("C4", second.log_in(server.port(), LoginWords::existing(TESTER, TESTER_PW, "Anna"))) << server.log();
}

TEST(GameEntry, FiveLoginsFillTheSlotsAndASixthGetsTheNak) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::vector<std::unique_ptr<TestClient>> clients;
  for (int i = 1; i <= 5; ++i) {
    clients.push_back(std::make_unique<TestClient>());
    const std::string account = "tester" + std::to_string(i);
    ASSERT_EQ("C0", clients.back()->log_in(server.port(), new_warrior("Player" + std::to_string(i), account,
                                                                        account + "-pw")))
        << server.log();
    StartOfGame start;
    const bool entered = clients.back()->read_start_of_game(start);
    ASSERT_TRUE(entered);
    EXPECT_EQ("INIT " + std::to_string(i - 1) + " ", start.init.substr(0, 7));
  }
  TestClient sixth;
  EXPECT_EQ("NAK", sixth.log_in(server.port(), new_warrior("Player6", "demo", server.password_of("demo"))));
  EXPECT_TRUE(server.wait_for_log("5 player(s) online."));
}

}  // namespace

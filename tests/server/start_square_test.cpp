// Where a new character wakes on the real drelsv when the temple's start square (7, 7) of
// Riverford is taken: his client, as the bundled one does, asks where it stands ("^ i") and
// answers the server's "L 1 x y" with "^ f 1 x y" before its ready line "+". He starts on
// the nearest free floor square of the temple, stays there, his file keeps it and his next
// login starts there; so do two characters made in the same second. A player sent back
// from a step onto another's square goes to where he stood, one who arrives on another's
// square has stood there, and one whose arrival names no square lands on the floor.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/login_protocol.h"
#include "tests/common/temp_dir.h"
#include "tests/server/bounce_wait.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/held_saves.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their squares
// and helpers alike.
namespace start_square {
namespace {

constexpr int TOWN = 1, WELL = 2;
constexpr int START_X = 7, START_Y = 7;
// The stairs of the Old Well up to Riverford, where one who comes down the well house's
// stairs (20, 4 of the town) arrives.
constexpr int WELL_STAIRS_X = 4, WELL_STAIRS_Y = 3;

using Square = std::pair<int, int>;

// The temple's floor, as the level's text draws it: stone inside its walls, x 3 to 11 and
// y 3 to 8, but the altar (7, 4).
bool temple_floor(Square s) {
  return s.first >= 3 && s.first <= 11 && s.second >= 3 && s.second <= 8 && s != Square{7, 4};
}

std::string shown(Square s) { return std::to_string(s.first) + "," + std::to_string(s.second); }

// The square of a position line "L level x y" on the town; (-1, -1) for any other line.
Square town_square(const std::string& line) {
  std::istringstream in(line);
  std::string letter;
  int level = -1;
  Square s{-1, -1};
  if (!(in >> letter >> level >> s.first >> s.second) || letter != "L" || level != TOWN) return {-1, -1};
  return s;
}

// The "x y level" of the statistics line "H x y level ...".
std::string position_of(const std::string& stats) {
  std::istringstream in(stats);
  std::string letter, x, y, level;
  in >> letter >> x >> y >> level;
  return x + " " + y + " " + level;
}

// What the bundled client does once it is in: it asks where it stands and follows the
// answer with "^ f", then says it is ready. The square the server named.
Square settle_as_the_client_does(TestClient& client) {
  const std::string where = ask_position(client);
  client.send("^ f" + where.substr(1));
  client.send("+");
  return town_square(where);
}

// A new character of the account made as the bundled client makes one: with its login
// version (a client that waits while its character is being made).
LoginWords made_by_the_client(const std::string& name, const std::string& account) {
  LoginWords words = LoginWords::creating(account, account + "-pw", name, 0, 0, 0x200, 'M');
  words.version = LOGIN_VERSION;
  return words;
}

class StartSquare : public ::testing::Test {
 protected:
  void SetUp() override {
    server.remove_spawners(TOWN);
    server.remove_spawners(WELL);
  }

  // Where the player stands now, as the server answers his client.
  Square where(TestClient& client) { return town_square(ask_position(client)); }

  // The clock runs on until Wes steps from the road onto Vera's square north of him and
  // is sent back, so that every bounce the server set before his has come.
  void let_bounces_come() {
    std::unique_ptr<TestClient> vera = enter_at(server, "Vera", 4, 20, 8);
    std::unique_ptr<TestClient> wes = enter_at(server, "Wes", 5, 20, 9);
    EXPECT_EQ("20 9", bounce_back(clock, *wes, TOWN, 20, 9, 20, 8)) << server.log();
  }

  // Once the minute's save point has run, the player's file holds the square.
  ::testing::AssertionResult file_holds(const std::string& name, Square s) {
    const std::string saved = "\nX=" + std::to_string(s.first) + "\nY=" + std::to_string(s.second) + "\nZ=1\n";
    if (!clock.advance(60000)) return ::testing::AssertionFailure() << "the clock did not move";
    const std::string text = server.file_once_holding("splayers/" + name + ".plr", saved);
    if (text.find(saved) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << "'s file does not hold " << shown(s) << ":\n" << text;
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  HeldSaves saves{server};
};

// Anna stands on the start square; Bert, made as the bundled client makes him, starts on
// the nearest free floor square of the temple and is never moved from it: his file holds
// it after a save, and his next login starts there.
TEST_F(StartSquare, ANewCharacterBesideAnotherOnTheStartSquareStartsOnAFreeFloorSquare) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> anna = enter_new(server, "Anna", "tester1");
  ASSERT_EQ(Square(START_X, START_Y), settle_as_the_client_does(*anna));

  std::unique_ptr<TestClient> bert = enter_with(server, made_by_the_client("Bert", "tester2"));
  const Square start = settle_as_the_client_does(*bert);
  EXPECT_TRUE(temple_floor(start)) << shown(start);
  EXPECT_NE(Square(START_X, START_Y), start) << "Anna stands there";
  ASSERT_NO_FATAL_FAILURE(let_bounces_come());
  EXPECT_EQ(start, where(*bert)) << server.log();
  EXPECT_EQ(Square(START_X, START_Y), where(*anna));
  EXPECT_TRUE(file_holds("Bert", start));

  bert->send("q");
  ASSERT_TRUE(server.wait_for_log("Bert (id=1, ")) << server.log();
  StartOfGame again;
  bert = enter_again(server, "Bert", "tester2", {}, &again);
  EXPECT_EQ(std::to_string(start.first) + " " + std::to_string(start.second) + " 1", position_of(again.stats));
}

// Cara and Dan are made in the same second: both are placed before either file is on disk
// (the save's thread held as by a slow disk), and both enter once it goes on. Each starts
// on a floor square of the temple of his own, one on the start square, keeps it, and his
// file holds it.
TEST_F(StartSquare, TwoCharactersMadeInTheSameSecondStartOnSquaresOfTheirOwn) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  saves.hold();
  TestClient cara, dan;
  for (auto [client, name, account] : {std::tuple{&cara, "Cara", "tester2"}, std::tuple{&dan, "Dan", "tester3"}}) {
    ASSERT_TRUE(client->connect(server.port()));
    ASSERT_EQ(0, client->read_ack());
    client->send(made_by_the_client(name, account).line());
  }
  ASSERT_TRUE(server.wait_for_log("New player created (Cara)")) << server.log();
  ASSERT_TRUE(server.wait_for_log("New player created (Dan)")) << server.log();
  ASSERT_TRUE(saves.holding()) << server.log();
  saves.release();

  std::vector<Square> starts;
  for (TestClient* client : {&cara, &dan}) {
    std::string reply;
    while (client->receive(reply) && reply == LOGIN_STILL_MAKING) {
    }
    ASSERT_EQ("C0", reply) << server.log();
    StartOfGame start;
    ASSERT_TRUE(client->read_start_of_game(start)) << server.log();
    starts.push_back(settle_as_the_client_does(*client));
  }
  ASSERT_NO_FATAL_FAILURE(let_bounces_come());
  EXPECT_EQ(starts[0], where(cara)) << server.log();
  EXPECT_EQ(starts[1], where(dan)) << server.log();
  EXPECT_NE(starts[0], starts[1]) << shown(starts[0]);
  EXPECT_TRUE(starts[0] == Square(START_X, START_Y) || starts[1] == Square(START_X, START_Y))
      << shown(starts[0]) << " " << shown(starts[1]);
  for (Square s : starts) EXPECT_TRUE(temple_floor(s)) << shown(s);
  EXPECT_TRUE(file_holds("Cara", starts[0]));
  EXPECT_TRUE(file_holds("Dan", starts[1]));
}

// Bert, back in the game on (7, 8), steps onto Anna's start square before any other step:
// he is sent back to the square he stood on.
TEST_F(StartSquare, AFirstStepOntoAnothersSquareIsSentBackToWhereHeStood) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> anna = enter_at(server, "Anna", 1, START_X, START_Y);
  std::unique_ptr<TestClient> bert = enter_at(server, "Bert", 2, 7, 8);
  EXPECT_EQ("7 8", bounce_back(clock, *bert, TOWN, 7, 8, START_X, START_Y)) << server.log();
  EXPECT_EQ(Square(7, 8), where(*bert));
}

// Anna stands on the Old Well's stairs up, Cleo beside her; Bert comes down the well
// house's stairs and arrives on Anna's square, which he shares. He stays there, and a step
// of his onto Cleo's square sends him back to it, not to where he stood in the town. Her
// client's answer to where she stands, given meanwhile, moves her nowhere.
TEST_F(StartSquare, AnArrivalOnAnothersSquareIsWhereHeStays) {
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> anna = enter_on_level(server, "Anna", 1, WELL, WELL_STAIRS_X, WELL_STAIRS_Y);
  std::unique_ptr<TestClient> cleo = enter_on_level(server, "Cleo", 3, WELL, WELL_STAIRS_X + 1, WELL_STAIRS_Y);
  std::unique_ptr<TestClient> bert = enter_at(server, "Bert", 2, 20, 4);
  bert->send("^ k " + std::to_string(TOWN));
  const std::string arrived = "L " + std::to_string(WELL) + " " + std::to_string(WELL_STAIRS_X) + " " +
                              std::to_string(WELL_STAIRS_Y);
  ASSERT_EQ(arrived, ask_position(*bert)) << server.log();
  ASSERT_EQ(arrived, ask_position(*anna)) << server.log();
  anna->send("^ f" + arrived.substr(1));
  EXPECT_EQ(arrived, ask_position(*anna)) << server.log();
  EXPECT_EQ(std::to_string(WELL_STAIRS_X) + " " + std::to_string(WELL_STAIRS_Y),
            bounce_back(clock, *bert, WELL, WELL_STAIRS_X, WELL_STAIRS_Y, WELL_STAIRS_X + 1, WELL_STAIRS_Y))
      << server.log();
  EXPECT_EQ(arrived, ask_position(*bert)) << server.log();
  EXPECT_EQ(arrived, ask_position(*anna)) << server.log();
}

// The Old Well without its stairs up and without a start position: Bert, who comes down
// the well house's stairs, finds no square to arrive on, and the search for a start
// position falls back on the middle of the cave's last row but one, its wall. He arrives
// on the floor beside it.
TEST_F(StartSquare, AnArrivalWithNoSquareToArriveOnEndsOnTheFloor) {
  const std::string features = server.path("smaps/lvl002.fea");
  std::string text = slurp(features);
  const std::string stairs_up = "\nT 0 4 3 1 0 0 0\n";
  ASSERT_NE(std::string::npos, text.find(stairs_up)) << text;
  ASSERT_EQ(std::string::npos, text.find("start_pos")) << text;
  text.replace(text.find(stairs_up), stairs_up.size(), "\n");
  spit(features, text);
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> bert = enter_at(server, "Bert", 2, 20, 4);
  bert->send("^ k " + std::to_string(TOWN));
  // Row 26 is wall; of row 25, the squares 17 to 29 are floor.
  const std::string arrived = ask_position(*bert);
  EXPECT_TRUE(arrived == "L 2 19 25" || arrived == "L 2 20 25" || arrived == "L 2 21 25") << arrived;
}

}  // namespace
}  // namespace start_square

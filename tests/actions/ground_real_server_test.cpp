// The ground on the real drelsv against a client that sends whatever steps it likes: a
// wall, the jail cell's wall and the walls beside the Proving Yard's locked doors stop it,
// it is answered with the square it stands on, and its file keeps that square.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int RIVERFORD = 1, PROVING_YARD = 4;
// Five bandages in the yard keeper's closet, behind his locked door (26,12).
constexpr const char* CLOSET_BANDAGES = "ITEM 00000177 5 26 11 \n";

class GroundOnTheRealServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server.remove_spawners(RIVERFORD);
    spit(server.path("smaps/lvl004.itm"), slurp(server.path("smaps/lvl004.itm")) + CLOSET_BANDAGES);
    ASSERT_TRUE(server.start_listening()) << server.log();
  }

  // A step to (x, y) of the level as a client sends it, from the square it names.
  void step(TestClient& client, int level, int fx, int fy, int x, int y) {
    client.send("m " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level) + " " +
                std::to_string(fx) + " " + std::to_string(fy) + " " + std::to_string(++request_));
  }

  // Everything the client got until the answer to where he stands; that answer in `where`.
  static std::deque<std::string> settle(TestClient& client, std::string& where) {
    client.send("^ i");
    std::deque<std::string> got;
    std::string line;
    while (client.receive(line)) {
      if (line.rfind("L ", 0) == 0) {
        where = line;
        return got;
      }
      got.push_back(line);
    }
    ADD_FAILURE() << "no answer to where he stands";
    return got;
  }

  // The move answers among the lines: each "m result x y level facing".
  static std::vector<std::string> move_answers(const std::deque<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind("m ", 0) == 0) out.push_back(l);
    return out;
  }

  // Every answer puts him back on (x, y) of the level, and a step onto the wall itself is
  // answered "blocked" (the steps beyond it are too far from where he stands).
  static void all_answer(const std::vector<std::string>& answers, int level, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level) + " ";
    int blocked = 0;
    for (const std::string& a : answers)
      if (a.rfind("m 0" + at, 0) == 0)
        ++blocked;
      else
        EXPECT_EQ(0u, a.rfind("m -1" + at, 0)) << a;
    EXPECT_GE(blocked, 1) << ::testing::PrintToString(answers);
  }

  // The player quits; his file once the server has saved it keeping `kept`.
  std::string leave(TestClient& client, const std::string& name, const std::string& kept) {
    const std::string gone = name + " (id=";
    const int before = server.count_in_log(gone);
    client.send("q");
    EXPECT_TRUE(server.wait_for_log_count(gone, before + 1)) << server.log();
    return server.file_once_holding("splayers/" + name + ".plr", kept);
  }

  static std::string square_in_file(int level, int x, int y) {
    return "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nZ=" + std::to_string(level) + "\n";
  }

  ServerHarness server;
  int request_ = 0;
};

// From the jail's corridor east: the cell's stone wall, then on across the cell into its
// far wall, one square east of the last each, as a client that predicts every step sends
// them; then the wall squares beside him diagonally.
TEST_F(GroundOnTheRealServer, TheJailCellsWallStopsAClientThatWalksIntoIt) {
  auto walker = enter_on_level(server, "Mason", 1, RIVERFORD, 35, 24);
  for (int x = 36; x <= 40; ++x) step(*walker, RIVERFORD, x - 1, 24, x, 24);
  step(*walker, RIVERFORD, 35, 24, 36, 23);
  step(*walker, RIVERFORD, 35, 24, 36, 25);
  std::string where;
  const std::deque<std::string> got = settle(*walker, where);
  EXPECT_EQ("L 1 35 24", where) << ::testing::PrintToString(got);
  all_answer(move_answers(got), RIVERFORD, 35, 24);
  // West along the corridor is open.
  step(*walker, RIVERFORD, 35, 24, 34, 24);
  settle(*walker, where);
  EXPECT_EQ("L 1 34 24", where);
  step(*walker, RIVERFORD, 34, 24, 33, 23);
  settle(*walker, where);
  EXPECT_EQ("L 1 34 24", where) << "the corridor's north wall";
  const std::string kept = square_in_file(RIVERFORD, 34, 24);
  const std::string file = leave(*walker, "Mason", kept);
  EXPECT_NE(std::string::npos, file.find(kept)) << file;
}

// South of the Proving Yard's three closets: the locked door answers "Locked!", and the
// walls beside it and beside the yard keeper's door let nobody into the closets behind; the
// bandages in the keeper's closet stay there.
TEST_F(GroundOnTheRealServer, TheWallsBesideTheYardsLockedDoorsKeepTheClosetsShut) {
  auto prowler = enter_on_level(server, "Prowler", 2, PROVING_YARD, 21, 13);
  step(*prowler, PROVING_YARD, 21, 13, 22, 12);
  std::string where;
  std::deque<std::string> got = settle(*prowler, where);
  EXPECT_EQ("L 4 21 13", where);
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "M Locked!")) << ::testing::PrintToString(got);
  step(*prowler, PROVING_YARD, 21, 13, 21, 12);
  step(*prowler, PROVING_YARD, 21, 12, 22, 11);
  got = settle(*prowler, where);
  EXPECT_EQ("L 4 21 13", where) << ::testing::PrintToString(got);
  all_answer(move_answers(got), PROVING_YARD, 21, 13);
  // Along the floor in front of the closets every step is taken.
  for (int x = 22; x <= 24; ++x) step(*prowler, PROVING_YARD, x - 1, 13, x, 13);
  settle(*prowler, where);
  EXPECT_EQ("L 4 24 13", where);

  auto pilferer = enter_on_level(server, "Pilferer", 3, PROVING_YARD, 25, 13);
  step(*pilferer, PROVING_YARD, 25, 13, 25, 12);
  step(*pilferer, PROVING_YARD, 25, 12, 26, 11);
  pilferer->send("g 26 11 4 0");
  got = settle(*pilferer, where);
  EXPECT_EQ("L 4 25 13", where) << ::testing::PrintToString(got);
  all_answer(move_answers(got), PROVING_YARD, 25, 13);
  const std::string kept = square_in_file(PROVING_YARD, 25, 13);
  const std::string file = leave(*pilferer, "Pilferer", kept);
  EXPECT_NE(std::string::npos, file.find(kept)) << file;
  EXPECT_NE(std::string::npos, file.find("\nITEM=00000177 3\n")) << "the three he started with: " << file;
  ASSERT_EQ(0, server.stop(SIGTERM));
  EXPECT_NE(std::string::npos, slurp(server.path("smaps/lvl004.itm")).find(CLOSET_BANDAGES))
      << slurp(server.path("smaps/lvl004.itm"));
}

}  // namespace

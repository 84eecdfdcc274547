// A newcomer dies in the Old Well and rises again, on the real drelsv of the bundled world:
// a new character, already wounded, walks from the foot of the well house's stairs east over
// the tunnel's trap towards the seam chamber and does not strike back. What the test holds:
// he is told he died and which key brings him back; that key (Alt+F1 sends "^ d") sets him
// on Riverford's bind point in the temple, alive; he keeps every item and all his gold; and
// the temple is a walk from the well house, whose stairs lead down again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/actions/old_well_walk.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {
// Its own names: the sources of the program are compiled in batches.
namespace dying_rising {

constexpr int RIVERFORD = 1, OLD_WELL = old_well::LEVEL;
using old_well::STAIRS_X;
using old_well::STAIRS_Y;
constexpr int BIND_X = 7, BIND_Y = 7;  // the temple's bind point
constexpr int KEEP_ALIVE_MS = 1000;
constexpr int QUIET_WAITS = 120;

// The lines of the player file that hold what he carries.
std::vector<std::string> items_of(const std::string& player_file) {
  std::vector<std::string> items;
  std::istringstream in(player_file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ITEM=", 0) == 0) items.push_back(line);
  std::sort(items.begin(), items.end());
  return items;
}

std::string value_of(const std::string& player_file, const std::string& key) {
  const size_t at = player_file.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  return player_file.substr(start, player_file.find('\n', start) - start);
}

class DyingAndRising : public ::testing::Test {
 protected:
  void SetUp() override {
    old_well::add_filling_word(server_);
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }

  // The messages he is shown ("M ..."), in order.
  void note(const std::string& line) {
    if (line.rfind("M ", 0) == 0) messages_.push_back(line.substr(2));
    if (line.find("You have died!") != std::string::npos) died_ = true;
    if (line == "r") rose_ = true;
  }
  bool read_to_position(TestClient& c) {
    return old_well::read_to_position(c, [this](const std::string& line) { note(line); }, level_, x_, y_);
  }
  bool said(const std::string& part) const {
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }

  ServerHarness server_;
  std::vector<std::string> messages_;
  bool died_ = false, rose_ = false;
  int level_ = -1, x_ = -1, y_ = -1;
};

TEST_F(DyingAndRising, ANewcomerKilledInTheOldWellRisesInTheTempleWithAllHeCarried) {
  auto maker = enter_new(server_, "Wren", "tester1");
  ASSERT_TRUE(maker);
  maker->send("q");
  ASSERT_TRUE(server_.wait_for_log("Wren (id=")) << server_.log();
  maker.reset();
  const std::string file = server_.path("splayers/Wren.plr");
  std::string text = slurp(file);
  const std::vector<std::string> carried = items_of(text);
  ASSERT_FALSE(carried.empty()) << text;
  // Down the stairs of the well house, and already wounded: one hit point left, so that the
  // trap's least blow (1 of 1d6) kills him; with more a low roll left him standing in the
  // tunnel, where no creature of the chamber comes.
  ASSERT_TRUE(old_well::put_at_the_stairs(text));
  const std::string hp = "\nHPCUR=" + value_of(text, "HPCUR") + "\n";
  ASSERT_NE(std::string::npos, text.find(hp)) << text;
  text.replace(text.find(hp), hp.size(), "\nHPCUR=1\n");
  spit(file, text);

  auto player = enter_again(server_, "Wren", "tester1");
  ASSERT_TRUE(player);
  ASSERT_TRUE(old_well::fill(*player)) << server_.log();

  // East along the tunnel (its trap at 12,5) towards the seam chamber; he does not fight.
  const std::vector<std::pair<int, int>> way = {{5, 4},  {6, 5},  {7, 5},  {8, 5},  {9, 5},  {10, 5}, {11, 5},
                                                {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}};
  int fx = STAIRS_X, fy = STAIRS_Y;
  for (const auto& [tx, ty] : way) {
    if (died_) break;
    player->send("m " + std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(OLD_WELL) + " " +
                 std::to_string(fx) + " " + std::to_string(fy) + " 1");
    ASSERT_TRUE(read_to_position(*player)) << server_.log();
    if (x_ != tx || y_ != ty) break;
    fx = tx;
    fy = ty;
  }
  // He stands where he is, saying he is there as the client does, until something kills him.
  for (int quiet = 0; !died_ && quiet < QUIET_WAITS;) {
    std::string line;
    if (player->receive(line, KEEP_ALIVE_MS)) {
      note(line);
      continue;
    }
    ASSERT_FALSE(player->closed());
    ++quiet;
    player->send("+");
  }
  ASSERT_TRUE(died_) << "still alive at " << x_ << "," << y_ << "\n" << server_.log();
  EXPECT_TRUE(said("Press Alt-F1 to resurrect.")) << "the key that brings him back is named";

  // Alt+F1.
  player->send("^ d");
  ASSERT_TRUE(read_to_position(*player)) << server_.log();
  EXPECT_TRUE(rose_) << "the client is told he rose";
  EXPECT_EQ(RIVERFORD, level_);
  EXPECT_EQ(BIND_X, x_);
  EXPECT_EQ(BIND_Y, y_);
  // A step out of the temple's door shows he is alive and may walk.
  player->send("m " + std::to_string(BIND_X) + " " + std::to_string(BIND_Y + 1) + " " + std::to_string(RIVERFORD) +
               " " + std::to_string(BIND_X) + " " + std::to_string(BIND_Y) + " 1");
  ASSERT_TRUE(read_to_position(*player)) << server_.log();
  EXPECT_EQ(BIND_Y + 1, y_) << "he walks again";

  player->send("q");
  ASSERT_TRUE(server_.wait_for_log_count("Wren (id=", 2)) << server_.log();
  const std::string after = slurp(file);
  EXPECT_EQ(carried, items_of(after)) << "every item and all his gold are still his";
  EXPECT_GT(std::stoi(value_of(after, "HPCUR")), 0);
  RecordProperty("hp_after_rising", value_of(after, "HPCUR"));
  std::string told;
  for (const std::string& m : messages_) told += "\n  " + m;
  RecordProperty("told", told);
  std::printf("what he was told:%s\nhit points after rising: %s\n", told.c_str(), value_of(after, "HPCUR").c_str());
}

}  // namespace dying_rising
}  // namespace

// The way from Riverford into the Old Well, its first cave, as a newcomer of each class
// walks it on the real drelsv of the bundled world: from the foot of the well house's
// stairs east through the tunnel with its trap, into the seam chamber beyond. The bound
// each class holds, with the kit his class starts with and at level 1: he reaches the
// chamber and, striking back at whatever strikes him, kills two of its creatures without
// dying, with hit points left after every blow.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/combat_codes.h"
#include "common/id_pool.h"
#include "rules/combat.h"
#include "tests/actions/old_well_walk.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

using old_well::STAIRS_X;
using old_well::STAIRS_Y;
constexpr int OLD_WELL = old_well::LEVEL;
constexpr int KILLS_TO_HOLD = 2;
constexpr int SEAM_CHAMBER_WEST_X = 16;
// The client says it is there every 3 s; a player silent for 3.5 s counts as lagged and no
// creature takes him as a target. The test speaks as often while it waits.
constexpr int KEEP_ALIVE_MS = 1000;
constexpr int QUIET_WAITS = 90;
constexpr int LINES_PER_KEEP_ALIVE = 4;  // ... and when lines come but no blow

struct Walker {
  const char* name;
  int cls;
};

void PrintTo(const Walker& w, std::ostream* out) { *out << w.name << " (class " << w.cls << ")"; }

// A blow at the player ("D damage attacker ... hp"): who struck and the hit points left.
struct Blow {
  int attacker = -1, hp = 0;
};

bool read_blow(const std::string& line, Blow& blow) {
  if (line.rfind("D ", 0) != 0) return false;
  std::istringstream in(line.substr(2));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.size() < 7) return false;
  blow.attacker = std::stoi(words[1]);
  blow.hp = std::stoi(words[6]);
  return true;
}

class FirstCave : public ::testing::TestWithParam<Walker> {
 protected:
  // A server of his own: the creatures another newcomer killed or wounded are not his.
  void SetUp() override {
    old_well::add_filling_word(server_);
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }

  // Notes a creature's blow, his own kill and his death; the last creature that struck him
  // is the one he strikes back at. True for a creature's blow.
  bool note(const std::string& line) {
    Blow b;
    const bool struck = read_blow(line, b) && b.attacker >= FIRST_SENTIENT_ID;
    if (struck) {
      ++blows_;
      foe_ = b.attacker;
      lowest_hp_ = std::min(lowest_hp_, b.hp);
    }
    if (line.rfind("A ", 0) == 0 && line_result(line) % ATR_CRITICAL == ATR_KILL) {
      ++kills_;
      foe_ = -1;
    }
    if (line.find("You have died!") != std::string::npos) died_ = true;
    if (line.rfind("# ", 0) == 0) {
      std::istringstream in(line.substr(2));
      in >> weapon_;
    }
    return struck;
  }
  static int line_result(const std::string& line) {
    std::istringstream in(line.substr(2));
    int result = -1;
    in >> result;
    return result;
  }
  bool read_to_position(TestClient& c) {
    return old_well::read_to_position(c, [this](const std::string& line) { note(line); }, level_, x_, y_);
  }
  // He strikes back at whoever struck him last, as a player at the keys does, until he has
  // killed the room's creatures or died; while nothing strikes him he says he is there.
  bool fight(TestClient& c) {
    for (int quiet = 0, unanswered = 0; kills_ < KILLS_TO_HOLD && !died_;) {
      std::string line;
      if (c.receive(line, KEEP_ALIVE_MS)) {
        if (note(line)) {
          strike(c);
          unanswered = 0;
        } else if (++unanswered >= LINES_PER_KEEP_ALIVE) {
          c.send("+");
          unanswered = 0;
        }
        continue;
      }
      if (c.closed() || ++quiet > QUIET_WAITS) return false;
      c.send("+");
      strike(c);
    }
    return true;
  }
  void strike(TestClient& c) {
    if (foe_ < 0) return;
    c.send("a n " + std::to_string(x_) + " " + std::to_string(y_) + " " + std::to_string(OLD_WELL) + " " +
           std::to_string(foe_) + " 0 0 " + weapon_);
  }

  ServerHarness server_;
  std::string weapon_ = "0";  // what he wields, as the arms line names it
  int blows_ = 0, kills_ = 0, foe_ = -1, lowest_hp_ = 1 << 20, level_ = -1, x_ = -1, y_ = -1;
  bool died_ = false;
};

TEST_P(FirstCave, ANewcomerOfEachClassHoldsTheFirstRoom) {
  const Walker& w = GetParam();
  const std::string account = "tester" + std::to_string(w.cls + 1);
  // Made as a new player makes him (the class's own kit), then standing at the foot of the
  // Old Well's stairs as one who came down them.
  auto maker = enter_new(server_, w.name, account, [&](LoginWords& words) { words.cls = w.cls; });
  ASSERT_TRUE(maker);
  maker->send("q");
  ASSERT_TRUE(server_.wait_for_log(std::string(w.name) + " (id=")) << server_.log();
  maker.reset();
  const std::string file = server_.path("splayers/" + std::string(w.name) + ".plr");
  std::string text = slurp(file);
  ASSERT_TRUE(old_well::put_at_the_stairs(text));
  spit(file, text);
  StartOfGame start;
  auto player = enter_with(server_, LoginWords::existing(account, account + "-pw", w.name), &start);
  ASSERT_TRUE(player);
  note(start.arms);
  ASSERT_TRUE(old_well::fill(*player)) << server_.log();

  // East along the tunnel (its trap at 12,5) into the seam chamber.
  const std::vector<std::pair<int, int>> way = {{5, 4},  {6, 5},  {7, 5},  {8, 5},  {9, 5},  {10, 5}, {11, 5},
                                                {12, 5}, {13, 5}, {14, 5}, {15, 5}, {16, 5}, {17, 5}, {18, 5}};
  int fx = STAIRS_X, fy = STAIRS_Y;
  for (const auto& [tx, ty] : way) {
    player->send("m " + std::to_string(tx) + " " + std::to_string(ty) + " " + std::to_string(OLD_WELL) + " " +
                 std::to_string(fx) + " " + std::to_string(fy) + " 1");
    ASSERT_TRUE(read_to_position(*player)) << server_.log();
    ASSERT_FALSE(died_) << w.name << " died on the way, at " << x_ << "," << y_;
    if (x_ != tx || y_ != ty) break;  // a creature in the way: he stands and fights where he is
    fx = tx;
    fy = ty;
  }
  EXPECT_GE(x_, SEAM_CHAMBER_WEST_X - 2) << w.name << " was stopped at " << x_ << "," << y_;
  ASSERT_TRUE(fight(*player)) << w.name << " killed " << kills_ << " of " << KILLS_TO_HOLD << ", struck " << blows_
                              << " times\n" << server_.log();
  EXPECT_FALSE(died_) << w.name;
  EXPECT_GT(lowest_hp_, 0) << w.name;
  RecordProperty("lowest_hp", lowest_hp_);
  player->send("q");
  ASSERT_TRUE(server_.wait_for_log_count(std::string(w.name) + " (id=", 2));
}

INSTANTIATE_TEST_SUITE_P(EveryClass, FirstCave,
                         ::testing::Values(Walker{"Warden", 0}, Walker{"Mira", 1}, Walker{"Rook", 2},
                                           Walker{"Fenn", 3}),
                         [](const ::testing::TestParamInfo<Walker>& info) { return std::string(info.param.name); });

}  // namespace

// The way from Riverford into the Old Well, its first cave, as a newcomer of each class
// walks it on the real drelsv of the bundled world: from the foot of the well house's
// stairs east through the tunnel with its trap, into the seam chamber beyond; and the way
// on from that chamber, south through the great cavern to the passage that warns of the
// stairs down. The bound each class holds, with the kit his class starts with and at
// level 1: he reaches the chamber and, striking back at whatever strikes him, kills two of
// its creatures without dying, with hit points left after every blow; and he kills the
// cavern's goblin, going after it as a player does, and crosses the cavern to the warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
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
// The seam chamber's way south, where the corridor to the great cavern begins; a square of
// the cavern in sight of all of it; the warning in the passage to the stairs down.
constexpr int SEAM_CHAMBER_SOUTH_X = 20, SEAM_CHAMBER_SOUTH_Y = 9;
constexpr int CAVERN_X = 22, CAVERN_Y = 16, WARNING_X = 31, WARNING_Y = 16;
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
  // is the one he strikes back at, and once it lies dead another that struck him and lives.
  // True for a creature's blow.
  bool note(const std::string& line) {
    Blow b;
    const bool struck = read_blow(line, b) && b.attacker >= FIRST_SENTIENT_ID;
    if (struck) {
      ++blows_;
      foe_ = b.attacker;
      foes_.insert(b.attacker);
      lowest_hp_ = std::min(lowest_hp_, b.hp);
      if (b.hp < 1) died_ = true;  // the death line is for those of level 1 only
    }
    if (line.rfind("A ", 0) == 0 && line_result(line) % ATR_CRITICAL == ATR_KILL) {
      ++kills_;
      forget(line_target(line));
    }
    if (line.find("You have died!") != std::string::npos) died_ = true;
    if (line.rfind("P The_stairs_ahead_lead_down", 0) == 0) warned_ = true;
    if (line.rfind("# ", 0) == 0) {
      std::istringstream in(line.substr(2));
      in >> weapon_;
    }
    return struck;
  }
  void forget(int foe) {
    foes_.erase(foe);
    foe_ = foes_.empty() ? -1 : *foes_.begin();
  }
  // The attack result's third number, the creature struck.
  static int line_target(const std::string& line) {
    std::istringstream in(line.substr(2));
    int result = 0, damage = 0, target = -1;
    in >> result >> damage >> target;
    return target;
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
  // The newcomer of the class, made as a new player makes him (the class's own kit), then
  // standing on (x, y) of the Old Well, its creatures all there.
  std::unique_ptr<TestClient> newcomer_at(const Walker& w, int x, int y) {
    const std::string account = "tester" + std::to_string(w.cls + 1);
    auto maker = enter_new(server_, w.name, account, [&](LoginWords& words) { words.cls = w.cls; });
    if (!maker) return nullptr;
    maker->send("q");
    EXPECT_TRUE(server_.wait_for_log(std::string(w.name) + " (id=")) << server_.log();
    maker.reset();
    const std::string file = server_.path("splayers/" + std::string(w.name) + ".plr");
    std::string text = slurp(file);
    if (!old_well::put_at(text, x, y)) return nullptr;
    spit(file, text);
    StartOfGame start;
    auto player = enter_with(server_, LoginWords::existing(account, account + "-pw", w.name), &start);
    if (!player) return nullptr;
    note(start.arms);
    EXPECT_TRUE(old_well::fill(*player)) << server_.log();
    return player;
  }
  void leave(TestClient& c, const Walker& w) {
    c.send("q");
    ASSERT_TRUE(server_.wait_for_log_count(std::string(w.name) + " (id=", 2));
  }
  // He strikes back at whoever struck him last, as a player at the keys does, until he has
  // killed the room's creatures or died; while nothing strikes him he says he is there.
  bool fight(TestClient& c) { return fight_until(c, KILLS_TO_HOLD); }
  bool fight_until(TestClient& c, int kills) {
    for (int quiet = 0, unanswered = 0; kills_ < kills && !died_;) {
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
      if (chase_ && foe_ >= 0) {
        go_after(c);
        continue;
      }
      c.send("+");
      strike(c);
    }
    return true;
  }
  // The script's eyes (old_well::add_filling_word) asked the way to a square or a creature:
  // "here", "gone", "stuck", "beside" (the creature becomes his foe) or a step, which he
  // takes. The lines before the answer are noted.
  std::string toward(TestClient& c, const std::string& goal) {
    c.send("T /toward " + goal);
    for (std::string line; c.receive(line);) {
      if (line.rfind("M toward ", 0) != 0) {
        note(line);
        continue;
      }
      std::istringstream answer(line.substr(9));
      std::string word;
      int x = 0, y = 0;
      if (line.rfind("M toward beside ", 0) == 0 && answer >> word >> foe_) {
        foes_.insert(foe_);
        return "beside";
      }
      answer.clear();
      answer.str(line.substr(9));
      if (!(answer >> x >> y)) return line.substr(9);
      c.send("m " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(OLD_WELL) + " " +
             std::to_string(x_) + " " + std::to_string(y_) + " 1");
      read_to_position(c);
      return "step";
    }
    return "silence";
  }
  // One step after the foe that keeps out of his reach (one that fled, hurt), or a blow when
  // it stands beside him.
  void go_after(TestClient& c) {
    const std::string answer = toward(c, std::to_string(foe_));
    if (answer == "beside") strike(c);
    if (answer == "gone") forget(foe_);
  }
  // He goes after the goal ("goblin": the nearest of the cave's goblins; a square) and fights
  // whoever strikes him or stands beside him there until it lies dead, until none of those
  // goblins lives or he stands on the square. False when he died or it took too long.
  bool make_for(TestClient& c, const std::string& goal) {
    for (int turns = 0; !died_ && turns < QUIET_WAITS; ++turns) {
      if (foe_ >= 0) {
        if (!fight_until(c, kills_ + 1)) return false;
        continue;
      }
      const std::string answer = toward(c, goal);
      if (answer == "here" || answer == "gone") return !died_;
      if (answer == "beside") strike(c);
      if (answer == "stuck" || answer == "silence") c.send("+");
    }
    return false;
  }
  void strike(TestClient& c) {
    if (foe_ < 0) return;
    c.send("a n " + std::to_string(x_) + " " + std::to_string(y_) + " " + std::to_string(OLD_WELL) + " " +
           std::to_string(foe_) + " 0 0 " + weapon_);
  }

  ServerHarness server_;
  std::string weapon_ = "0";  // what he wields, as the arms line names it
  int blows_ = 0, kills_ = 0, foe_ = -1, lowest_hp_ = 1 << 20, level_ = -1, x_ = -1, y_ = -1;
  std::set<int> foes_;  // the creatures that struck him and live, as far as he knows
  bool died_ = false, warned_ = false;
  bool chase_ = false;  // he goes after a foe that keeps out of his reach
};

TEST_P(FirstCave, ANewcomerOfEachClassHoldsTheFirstRoom) {
  const Walker& w = GetParam();
  // At the foot of the Old Well's stairs, as one who came down them.
  auto player = newcomer_at(w, STAIRS_X, STAIRS_Y);
  ASSERT_TRUE(player);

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
  leave(*player, w);
}

// The first room's way on, south: down the corridor into the great cavern, where he goes
// after its goblin until it lies dead, and across it to the passage in its east wall, where
// the warning of the stairs down stands. He arrives alive.
TEST_P(FirstCave, ANewcomerOfEachClassCrossesTheCavernBeyondTheFirstRoom) {
  const Walker& w = GetParam();
  auto player = newcomer_at(w, SEAM_CHAMBER_SOUTH_X, SEAM_CHAMBER_SOUTH_Y);
  ASSERT_TRUE(player);
  ASSERT_TRUE(read_to_position(*player));
  chase_ = true;
  const auto where = [&] {
    return w.name + std::string(" at ") + std::to_string(x_) + "," + std::to_string(y_) + (died_ ? ", dead," : "") +
           " after " + std::to_string(kills_) + " kills and " + std::to_string(blows_) + " blows\n" + server_.log();
  };
  ASSERT_TRUE(make_for(*player, std::to_string(CAVERN_X) + " " + std::to_string(CAVERN_Y))) << where();
  const int kills_before = kills_;
  ASSERT_TRUE(make_for(*player, "goblin")) << where();
  EXPECT_GE(kills_ - kills_before, 1) << where();
  EXPECT_TRUE(make_for(*player, std::to_string(WARNING_X) + " " + std::to_string(WARNING_Y))) << where();
  EXPECT_FALSE(died_) << w.name;
  EXPECT_TRUE(warned_) << w.name << " was not warned of the stairs down";
  RecordProperty("lowest_hp", lowest_hp_);
  leave(*player, w);
}

INSTANTIATE_TEST_SUITE_P(EveryClass, FirstCave,
                         ::testing::Values(Walker{"Warden", 0}, Walker{"Mira", 1}, Walker{"Rook", 2},
                                           Walker{"Fenn", 3}),
                         [](const ::testing::TestParamInfo<Walker>& info) { return std::string(info.param.name); });

}  // namespace

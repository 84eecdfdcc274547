// The dungeon master's "spawn" inside the test process, where a test can read every draw in
// the log and use up the creature ids: a count above a hundred is drawn a hundred times, and
// with only a few ids left a count of two billion makes as many creatures as there are ids.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/id_pool.h"
#include "social/command_context.h"
#include "social/dm_creature_commands.h"
#include "social/staff_jobs.h"
#include "tests/server/in_process_world.h"
#include "tests/server/session_fixture.h"
#include "tests/server/test_client.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

class SpawnInTown : public SessionTest {
 protected:
  static constexpr const char* MARK = "#end of test lines";
  static constexpr int DORA = 0;

  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, monsters.load_bases());
    client_ = connect_to_slot(net, DORA);
    InProcessWorld::place_player(DORA, "Dora", BIND_X, BIND_Y).dm = true;
  }
  void TearDown() override {
    for (int id : made_) monsters.remove(id);
    monsters.bases.assign(NUM_MONSTER_BASES, MonsterBase());
    monsters.family_table.clear();
    SessionTest::TearDown();
  }

  // Runs the word for Dora as the staff's dispatcher would, and its steps to the end as the
  // main loop would, a step a pass.
  static void spawn(const std::string& args) {
    const std::string word = "spawn";
    std::istringstream in(args);
    CommandContext ctx{DORA, player_table[DORA], word, args, in, false, nullptr};
    cmd_spawn_creatures(ctx);
    for (int pass = 0; pass < 1000 && staff_job_running(DORA); ++pass) run_staff_jobs();
  }
  // The lines her client received since the last call.
  std::deque<std::string> lines() {
    net.sckSend(DORA, MARK);
    return client_->receive_until(MARK);
  }

  std::unique_ptr<TestClient> client_;
  std::vector<int> made_;
};

TEST_F(SpawnInTown, ACountAboveAHundredIsDrawnAHundredTimes) {
  // A family without members: each draw fails and says so. (Creatures themselves fill the
  // squares around her long before a hundred: they are placed at most three squares off.)
  for (const char* count : {"101", "2000000000"}) {
    const size_t before = log_lines().size();
    spawn(std::string("1ff ") + count + " n");
    const std::vector<std::string> all = log_lines();
    int draws = 0;
    for (size_t i = before; i < all.size(); ++i) draws += all[i] == "random Monster from family invalid" ? 1 : 0;
    EXPECT_EQ(100, draws) << count;
  }
}

// A spawn of many works through them a share a pass, the first at once with the word: each
// pass draws at most ten, and her further lines wait meanwhile.
TEST_F(SpawnInTown, AHundredAreDrawnTenAPass) {
  const auto draws_since = [this](size_t& seen) {
    const std::vector<std::string> all = log_lines();
    int draws = 0;
    for (size_t i = seen; i < all.size(); ++i) draws += all[i] == "random Monster from family invalid" ? 1 : 0;
    seen = all.size();
    return draws;
  };
  size_t seen = log_lines().size();
  const std::string word = "spawn", args = "1ff 100 n";
  std::istringstream in(args);
  CommandContext ctx{DORA, player_table[DORA], word, args, in, false, nullptr};
  cmd_spawn_creatures(ctx);
  std::vector<int> per_pass{draws_since(seen)};
  for (int pass = 0; pass < 100 && staff_job_running(DORA); ++pass) {
    run_staff_jobs();
    per_pass.push_back(draws_since(seen));
  }
  EXPECT_EQ(std::vector<int>(10, 10), per_pass);
  EXPECT_FALSE(staff_job_running(DORA));
}

TEST_F(SpawnInTown, TheLoopEndsWhenNoCreatureIdIsLeft) {
  lines();
  // Every id taken but the last three.
  std::vector<int> taken;
  for (int id = sentient_ids.allocate(false); id >= 0; id = sentient_ids.allocate(false)) taken.push_back(id);
  ASSERT_GE(taken.size(), 3u);
  for (size_t i = taken.size() - 3; i < taken.size(); ++i) sentient_ids.release(taken[i]);

  spawn("24b 2000000000 n");
  for (const std::string& l : lines()) {
    const size_t at = l.rfind("] id=");
    if (l.rfind("M spawned [", 0) == 0 && at != std::string::npos) made_.push_back(std::stoi(l.substr(at + 5)));
  }
  EXPECT_EQ((std::vector<int>{taken[taken.size() - 3], taken[taken.size() - 2], taken.back()}), made_);
  EXPECT_EQ(-1, sentient_ids.allocate(true));
  for (int id : made_) EXPECT_NE(nullptr, monsters.get_by_id(id)) << id;
}

}  // namespace

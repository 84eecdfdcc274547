// Staff jobs in steps: the first step at once, then one a pass until the job says it is
// done; a second job waits behind the first; a job whose staff member has left is dropped.
#include "social/staff_jobs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world/creatures/player.h"

namespace {

constexpr int SLOT = 3;

// A job of `steps` steps that writes its name and step into the record as it goes.
class CountedJob : public StaffJob {
 public:
  CountedJob(std::string name, int steps, std::vector<std::string>& record)
      : name_(std::move(name)), steps_(steps), record_(record) {}
  bool step() override {
    record_.push_back(name_ + std::to_string(++done_));
    return done_ >= steps_;
  }

 private:
  std::string name_;
  int steps_, done_ = 0;
  std::vector<std::string>& record_;
};

class StaffJobs : public ::testing::Test {
 protected:
  void SetUp() override { enter("Warden"); }
  void TearDown() override {
    drop_staff_jobs();
    player_table[SLOT].reset();
    player_table[SLOT].in_use = false;
  }
  static void enter(const std::string& name) {
    Player& p = player_table[SLOT];
    p.reset();
    p.name = name;
    p.in_use = true;
  }
  void start(const std::string& name, int steps) {
    start_staff_job(SLOT, std::make_unique<CountedJob>(name, steps, record));
  }
  std::vector<std::string> record;
};

TEST_F(StaffJobs, AStepAtOnceThenOneAPassAndTheSecondJobBehindTheFirst) {
  start("a", 3);
  start("b", 2);
  EXPECT_EQ(std::vector<std::string>{"a1"}, record) << "only the first job's first step at once";
  EXPECT_TRUE(staff_job_running(SLOT));
  EXPECT_FALSE(staff_job_running(SLOT + 1));
  const std::vector<std::vector<int>> ended_each_pass = {{}, {}, {}, {SLOT}, {}};
  for (const std::vector<int>& ended : ended_each_pass) EXPECT_EQ(ended, run_staff_jobs());
  EXPECT_EQ((std::vector<std::string>{"a1", "a2", "a3", "b1", "b2"}), record);
  EXPECT_FALSE(staff_job_running(SLOT));
}

TEST_F(StaffJobs, AJobDoneInItsFirstStepLeavesNothingRunning) {
  start("a", 1);
  EXPECT_EQ(std::vector<std::string>{"a1"}, record);
  EXPECT_FALSE(staff_job_running(SLOT));
  EXPECT_TRUE(run_staff_jobs().empty());
}

// The slot emptied, or taken by someone else by the next pass: the job goes unfinished.
TEST_F(StaffJobs, AJobOfAStaffMemberWhoLeftIsDropped) {
  for (const char* next : {"", "Intruder"}) {
    enter("Warden");
    record.clear();
    start("a", 5);
    if (*next)
      enter(next);
    else
      player_table[SLOT].in_use = false;
    EXPECT_EQ(std::vector<int>{SLOT}, run_staff_jobs()) << next;
    EXPECT_EQ(std::vector<std::string>{"a1"}, record) << next;
    EXPECT_FALSE(staff_job_running(SLOT)) << next;
  }
  // Nobody in the slot: a job is not even started.
  player_table[SLOT].in_use = false;
  record.clear();
  start("a", 2);
  EXPECT_TRUE(record.empty());
  EXPECT_FALSE(staff_job_running(SLOT));
}

}  // namespace

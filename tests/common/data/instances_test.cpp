/*
 * Checks the records that remember which instance a player was given for a parent id, and how
 * tick_minute() ages and drops them. A record's minutes come from instance_hooks.visitor_minutes,
 * which the fixture points at a function returning g_minutes. That variable outlives a test, so a
 * test that changes it must set it back to 3.
 */
#include "common/data/instances.h"

#include <gtest/gtest.h>

namespace {

int g_minutes = 3;
int test_visitor_time(int) { return g_minutes; }

class InstancesTest : public ::testing::Test {
 protected:
  void SetUp() override { instance_hooks.visitor_minutes = test_visitor_time; }
  // The hooks are global; the last test runs without this fixture and expects the defaults.
  void TearDown() override { instance_hooks = InstanceHooks(); }
  Instances in;
};

TEST_F(InstancesTest, VisitsAreKeptPerPlayerAndParent) {
  in.add_visit("Ann", 10, 200);
  in.add_visit("Bob", 10, 201);
  in.add_visit("Ann", 11, 202);
  EXPECT_EQ(in.find_visit("Ann", 10), 200);
  EXPECT_EQ(in.find_visit("Bob", 10), 201);
  EXPECT_EQ(in.find_visit("Ann", 11), 202);
  EXPECT_EQ(in.find_visit("ann", 10), 0);  // names compare exactly
  EXPECT_EQ(in.find_visit("Ann", 12), 0);

  // A new visit of the same pair refreshes the minutes, not the instance.
  in.tick_minute();
  g_minutes = 5;
  // The tick left 2 minutes on the record. This visit raises them to 5, but the offered instance
  // 300 is dropped.
  in.add_visit("Ann", 10, 300);
  EXPECT_EQ(in.find_visit("Ann", 10), 200);
  EXPECT_EQ(in.visits.size(), 3u);
  EXPECT_EQ(in.visits[0].minutes_left, 5);
  g_minutes = 3;
}

TEST_F(InstancesTest, RecordsExpireAfterTheirMinutes) {
  in.add_visit("Ann", 10, 200);  // 3 minutes: survives three ticks
  for (int tick = 0; tick < 3; ++tick) {
    in.tick_minute();
    EXPECT_EQ(in.find_visit("Ann", 10), 200) << tick;
  }
  // The ticks so far took the record from 3 to 0; a record goes only when a tick finds it already
  // at 0.
  in.tick_minute();
  EXPECT_EQ(in.find_visit("Ann", 10), 0);

  g_minutes = 0;
  in.add_visit("Bob", 1, 5);
  in.tick_minute();
  EXPECT_EQ(in.find_visit("Bob", 1), 0);
  g_minutes = 3;
}

TEST_F(InstancesTest, RemovalKeepsTheOrderOfTheRest) {
  // The zeros stand first, between the survivors and last, so removal is tried at each kind of
  // place.
  const int minutes[] = {0, 2, 0, 1, 0};
  for (int i = 0; i < 5; ++i) {
    g_minutes = minutes[i];
    std::string name = "P";  // appended, not "P" + ...: GCC 12 warns falsely on that form
    name += std::to_string(i);
    in.add_visit(name, 1, 100 + i);
  }
  g_minutes = 3;
  in.tick_minute();
  ASSERT_EQ(in.visits.size(), 2u);
  EXPECT_EQ(in.visits[0].player_name, "P1");
  EXPECT_EQ(in.visits[0].minutes_left, 1);
  EXPECT_EQ(in.visits[1].player_name, "P3");
  EXPECT_EQ(in.visits[1].minutes_left, 0);
}

TEST(InstancesHookTest, WithoutTheScriptHostAVisitLastsOneMinute) {
  Instances in;
  in.add_visit("Ann", 10, 200);
  EXPECT_EQ(in.visits[0].minutes_left, 1);
}

}  // namespace

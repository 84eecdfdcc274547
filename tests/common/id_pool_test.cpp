/*
 * Checks a pool that hands out numbers from a half-open range, lo included and hi excluded, and
 * gives -1 when none is left. Allocation goes upwards from next, and a release makes the freed
 * number the next candidate. Passing true to allocate only looks, so the same number comes back
 * until it is marked used.
 */
#include "common/id_pool.h"

#include <gtest/gtest.h>

TEST(IdPool, HandsOutPlayerSlotsInOrderThenRunsOut) {
  IdPool pool(0, 5);
  for (int expected = 0; expected < 5; ++expected) EXPECT_EQ(pool.allocate(false), expected);
  EXPECT_EQ(pool.allocate(false), -1);
  pool.release(2);
  EXPECT_EQ(pool.allocate(false), 2);
  EXPECT_EQ(pool.allocate(false), -1);
}

TEST(IdPool, LastIdOnlyWhenEveryLowerOneIsTaken) {
  IdPool pool(0, 5);
  for (int id = 0; id < 4; ++id) pool.mark_used(id);
  pool.next = 4;
  EXPECT_EQ(pool.allocate(false), 4);
  // next now equals hi, so a further search must wrap round to find released numbers.
  EXPECT_EQ(pool.next, 5);

  // Release 1 then 3: the latest release is the first candidate, the other one follows.
  pool.release(1);
  pool.release(3);
  EXPECT_EQ(pool.allocate(false), 3);
  EXPECT_EQ(pool.allocate(false), 1);
}

TEST(IdPool, PeekDoesNotTake) {
  IdPool pool(0, 5);
  EXPECT_EQ(pool.allocate(true), 0);
  EXPECT_EQ(pool.allocate(true), 0);
  pool.mark_used(0);
  EXPECT_EQ(pool.allocate(true), 1);
  EXPECT_TRUE(pool.is_free(1));
}

TEST(IdPool, OutOfRangeIdsAreUsedAndIgnored) {
  IdPool players(0, 5);
  EXPECT_TRUE(players.is_used(5));
  EXPECT_TRUE(players.is_used(-1));
  EXPECT_FALSE(players.is_free(5));
  players.mark_used(7);
  EXPECT_EQ(players.allocate(false), 0);

  IdPool creatures(100, 30000);
  // 99 lies below lo, so releasing it must not pull next out of the range.
  creatures.release(99);
  EXPECT_EQ(creatures.next, 100);
  EXPECT_EQ(creatures.allocate(false), 100);
  creatures.release(100);
  EXPECT_TRUE(creatures.is_free(100));
}

TEST(IdPool, EmptyRangeNeverGivesAnId) {
  IdPool pool(7, 7);
  EXPECT_EQ(pool.allocate(false), -1);
  EXPECT_EQ(pool.allocate(true), -1);
}

TEST(IdPool, GlobalPoolsHaveTheirRanges) {
  EXPECT_EQ(player_ids.lo, 0);
  EXPECT_EQ(player_ids.hi, 5);
  EXPECT_EQ(sentient_ids.lo, 100);
  EXPECT_EQ(sentient_ids.hi, 30000);
}

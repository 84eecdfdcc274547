// A monster that stands on a player's square (a pet on its owner's, a creature on its
// target's) and leaves it, by its step or by its removal, leaves the player on the grid.
#include <gtest/gtest.h>

#include <functional>

#include "smap_fixture.h"
#include "world/levels/square_sharing.h"

namespace {

using SquareSharing = SMapTest;

TEST_F(SquareSharing, AMonsterLeavingAPlayersSquareLeavesHimOnTheGrid) {
  const struct {
    const char* label;
    std::function<void(Monster&, SMap&)> leave;
  } cases[] = {
      {"its step", [](Monster& m, SMap& map) { EXPECT_EQ(MOVE_DONE, m.move_dir(DIR_EAST, &map)); }},
      {"its removal", [](Monster& m, SMap&) { EXPECT_EQ(0, monsters.remove(m.id)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SMap& map = install(open_level(6, 6));
    Player& anna = place_player(map, 1, 2, 2);
    anna.in_use = true;
    Monster* m = place(map, M_WATCH, 2, 2);
    ASSERT_NE(nullptr, m);
    ASSERT_EQ(m->id, map.get_sent_id_at(2, 2)) << "the one who came last is shown";
    c.leave(*m, map);
    EXPECT_EQ(1, map.get_sent_id_at(2, 2));
    EXPECT_EQ(1u, map.players_here.count(1));
  }
}

// Of the players who share a square, the one of the last slot is shown once another
// leaves it, and leave_square names the one left alone there (whose bounce a step resets).
TEST_F(SquareSharing, TheLastSlotOfThoseWhoStayIsShown) {
  SMap& map = install(open_level(6, 6));
  for (int slot : {3, 1, 2}) place_player(map, slot, 2, 2).in_use = true;
  ASSERT_EQ(2, map.get_sent_id_at(2, 2));
  EXPECT_EQ(-1, leave_square(player_table[2], map.level)) << "two stay";
  EXPECT_EQ(3, map.get_sent_id_at(2, 2));
  EXPECT_EQ(0u, map.players_here.count(2));
  player_table[2].in_use = false;
  EXPECT_EQ(1, leave_square(player_table[3], map.level)) << "one stays";
  EXPECT_EQ(1, map.get_sent_id_at(2, 2));
}

}  // namespace

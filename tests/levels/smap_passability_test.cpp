// Whether a mover may enter a cell, chokepoints, and the searches for free cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/random.h"
#include "smap_fixture.h"

namespace {

using SMapPassability = SMapTest;

// x:                                 0123456789
const std::vector<std::string> kTerrain = {"..#~s,bMVo",   // y 0
                                           "....T.....",   // y 1
                                           ".........."};  // y 2

// The rows follow the order of the checks in notblocked, and some set two checks against each
// other. An invisible monster on a wall, for example, gets past the creature check but must still
// be stopped by the tile.
TEST_F(SMapPassability, NotblockedInItsFiveSteps) {
  using Setup = std::function<void(SMapPassability&, SMap&)>;
  const Setup none = [](SMapPassability&, SMap&) {};
  // The returned setup captures by value because it runs long after this call has ended. With hn
  // left at -1 no health effect is set and the monster stays visible.
  const auto monster_at = [](int x, int y, int hn = -1) {
    return [=](SMapPassability& t, SMap& m) {
      Monster* c = t.place(m, M_RAT, x, y);
      if (hn >= 0) c->set_health(hn, 5);
    };
  };
  // Items are piled in the order given, so the last base ends on top. {I_TABLE, I_SWORD} leaves
  // the sword uppermost and the cell open, while the reverse order closes it.
  const auto item_at = [](int x, int y, std::vector<int> bases) {
    return [=](SMapPassability&, SMap& m) {
      for (int b : bases) m.pile_item(x, y, 1, Item(b), false, -1, "");
    };
  };
  const auto feature_at = [](int x, int y, int typ, int val) {
    return [=](SMapPassability&, SMap& m) { m.add_feat(x, y, typ, val, 0, 0, Item(0), ""); };
  };
  struct Case {
    const char* label;
    int x, y;
    bool aquatic, flying, mountain;
    Setup setup;
    bool open;
  } cases[] = {
      // 1. the level's edge
      {"west of the level", -1, 0, false, true, true, none, false},
      {"east of the level", 10, 0, false, true, true, none, false},
      {"south of the level", 0, 3, false, true, true, none, false},
      {"open floor", 0, 0, false, false, false, none, true},
      // 2. creatures
      {"a visible monster", 1, 1, false, false, false, monster_at(1, 1), false},
      {"an invisible monster", 1, 1, false, false, false, monster_at(1, 1, HN_INVISIBLE), true},
      {"a hiding monster", 1, 1, false, false, false, monster_at(1, 1, HN_HIDING), true},
      {"a visible player", 1, 1, false, false, false,
       [](SMapPassability& t, SMap& m) { t.place_player(m, 2, 1, 1); }, false},
      {"a monster on deep water, aquatic", 3, 0, true, false, false, monster_at(3, 0), false},
      {"an invisible monster on a wall", 2, 0, false, false, false, monster_at(2, 0, HN_INVISIBLE), false},
      // 3. aquatic movers
      {"dry floor, aquatic", 0, 0, true, false, false, none, false},
      {"deep water under a furnishing, aquatic", 3, 0, true, false, false, item_at(3, 0, {I_TABLE}), true},
      {"shallow water, aquatic", 4, 0, true, false, false, none, true},
      {"walkable shore, aquatic", 5, 0, true, false, false, none, true},
      {"blocking shore, aquatic", 6, 0, true, false, false, none, true},
      {"void, aquatic", 8, 0, true, false, false, none, false},
      // 4. the tile's kind
      {"deep water", 3, 0, false, false, false, none, false},
      {"deep water, flying", 3, 0, false, true, false, none, true},
      {"deep water under a furnishing, flying", 3, 0, false, true, false, item_at(3, 0, {I_TABLE}), false},
      {"shallow water", 4, 0, false, false, false, none, false},
      {"shallow water, flying", 4, 0, false, true, false, none, true},
      {"walkable shore", 5, 0, false, false, false, none, true},
      {"blocking shore", 6, 0, false, false, false, none, false},
      {"blocking shore, flying", 6, 0, false, true, false, none, true},
      {"void", 8, 0, false, false, false, none, false},
      {"void, flying", 8, 0, false, true, false, none, true},
      {"wall", 2, 0, false, false, false, none, false},
      {"wall, flying", 2, 0, false, true, true, none, false},
      {"wall with an open secret door", 2, 0, false, false, false, feature_at(2, 0, FEATURE_SECRET_DOOR, 0), true},
      {"wall with a closed secret door", 2, 0, false, false, false, feature_at(2, 0, FEATURE_SECRET_DOOR, 1), false},
      {"wall with another feature", 2, 0, false, false, false, feature_at(2, 0, SIGN, 0), false},
      {"mountain", 7, 0, false, false, false, none, false},
      {"mountain, through mountains", 7, 0, false, false, true, none, true},
      {"mountain, flying", 7, 0, false, true, false, none, false},
      {"forest", 4, 1, false, false, false, none, true},
      {"glass", 9, 0, false, false, false, none, true},
      // 5. the top item
      {"a furnishing on top", 0, 2, false, false, false, item_at(0, 2, {I_TABLE}), false},
      {"a furnishing under a sword", 0, 2, false, false, false, item_at(0, 2, {I_TABLE, I_SWORD}), true},
      {"a sword under a furnishing", 0, 2, false, false, false, item_at(0, 2, {I_SWORD, I_TABLE}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Setups add creatures, items and features, so each row needs its own level to keep them from
    // leaking into the next.
    auto map = drawn(kTerrain);
    c.setup(*this, *map);
    EXPECT_EQ(c.open, map->notblocked(c.x, c.y, mover_of(c.aquatic, c.flying, c.mountain)));
  }
}

// The monster's corner is (0, 1), so it fills columns 0 and 1 of rows 1 and 2, and (2, 1) is the
// first cell beside it that stays free.
TEST_F(SMapPassability, ALargeCreatureBlocksItsFourCells) {
  auto map = drawn(kTerrain);
  Monster* big = make(M_RAT, 0, 1, map->level);
  // The size is set before set_sent_data receives the monster, so that it goes onto the grid as a
  // creature of four cells.
  big->large = true;
  map->set_sent_data(0, 1, big->id, big->code, big);
  for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {0, 2}, {1, 2}}) EXPECT_FALSE(map->notblocked(x, y, Mover::walker));
  EXPECT_TRUE(map->notblocked(2, 1, Mover::walker));
  // The tile test alone (the level grid's own) does not look at creatures.
  EXPECT_TRUE(map->notblocked(0, 1, false));
}

// A cell is a chokepoint when both neighbours on one axis are closed. (2, 1) has a wall to the
// north but open floor to the south, so at first neither axis is closed.
TEST_F(SMapPassability, Chokepoints) {
  // x:         01234
  auto map = drawn({"#####",   // y 0
                    "#...#",   // y 1
                    "##.##",   // y 2
                    "#.s.#",   // y 3
                    "#####"});  // y 4
  EXPECT_TRUE(map->is_chokepoint(2, 2)) << "walls east and west";
  EXPECT_FALSE(map->is_chokepoint(2, 1));
  EXPECT_FALSE(map->is_chokepoint(2, 3)) << "water is never a chokepoint";
  EXPECT_TRUE(map->is_chokepoint(1, 3)) << "walls north and south";
  EXPECT_FALSE(map->is_chokepoint(-1, 2));
  // Ways off the level count as closed; other features do not.
  map->add_feat(1, 1, SIGN, 0, 0, 0, Item(0), "");
  // The portal closes the east side of (2, 1), but the sign to the west does not count, so one
  // side stays open. Once a level change replaces the sign, both sides are closed and the answer
  // turns true.
  map->add_feat(3, 1, TRIG_PORTAL, 0, 0, 0, Item(0), "");
  EXPECT_FALSE(map->is_chokepoint(2, 1));
  map->del_feat(1, 1);
  map->add_feat(1, 1, LV_CHANGE, 0, 0, 0, Item(0), "");
  EXPECT_TRUE(map->is_chokepoint(2, 1));
}

// Each cell but (1, 1) is ruled out for a different reason: walls, a sign, deep water, ore, a
// table and a rat. A search that forgot one of these checks would sooner or later return that
// cell.
TEST_F(SMapPassability, ARandomFreeCellAvoidsWhatItMust) {
  platform::seed_random(11);
  // x:          0123
  auto map = drawn({"#.~.",    // y 0
                    "#..."});  // y 1
  map->add_feat(1, 0, SIGN, 0, 0, 0, Item(0), "");
  map->add_item(3, 0, 5, Item(I_ORE), true, -1, "");
  map->add_item(2, 1, 1, Item(I_TABLE), false, -1, "");
  place(*map, M_RAT, 3, 1);
  // Only (1, 1) and, unless ore is avoided, (3, 0) are free for a walker.
  int found = 0;
  for (int i = 0; i < 40; ++i) {
    int x = -5, y = -5;
    // The search draws cells at random and may give up although a free one exists, so a failed
    // call is skipped, not counted as an error. The check on found below keeps the loop from
    // passing without a single success.
    if (map->get_free_rand_xy(x, y, Mover::walker, OrePiles::avoided) != 0) continue;
    ++found;
    EXPECT_TRUE(x == 1 && y == 1) << x << "," << y;
  }
  EXPECT_GT(found, 0);
  int x = 0, y = 0;
  int rc = 1;
  for (int i = 0; i < 20 && rc != 0; ++i) rc = map->get_free_rand_xy(x, y, Mover::aquatic, OrePiles::allowed);
  ASSERT_EQ(0, rc);
  EXPECT_TRUE(x == 2 && y == 0) << "the only water";
  auto walls = drawn({"##", "##"});
  EXPECT_EQ(1, walls->get_free_rand_xy(x, y, Mover::walker, OrePiles::allowed));
  // The outputs still held (2, 0) from the water search, which lies outside this level of two by
  // two cells. Being on the map now shows that the failed search wrote to them.
  EXPECT_TRUE(walls->on_map(x, y)) << "the outputs hold the last cell drawn";
}

// Cells on the edge are excluded even when the area covers them. On a level of six by six, a
// centre at (0, 0) with radius 9 spans the whole level, yet only 1 to 4 may come back on either
// axis.
TEST_F(SMapPassability, AFreeCellInAnAreaStaysOffTheBorder) {
  platform::seed_random(5);
  auto map = open_level(6, 6);
  for (int i = 0; i < 60; ++i) {
    int x = -1, y = -1;
    ASSERT_EQ(0, map->get_free_area_xy(x, y, Mover::walker, 0, 0, 9, false));
    EXPECT_TRUE(x >= 1 && x <= 4 && y >= 1 && y <= 4) << x << "," << y;
  }
  int x = 0, y = 0;
  // Adding this radius to the centre 3 would overflow an int, so the search has to limit the area
  // without forming that sum. A negative radius must also still find a cell.
  EXPECT_EQ(0, map->get_free_area_xy(x, y, Mover::walker, 3, 3, 2147483647, false)) << "a radius of any size";
  EXPECT_EQ(0, map->get_free_area_xy(x, y, Mover::walker, 3, 3, -4, false));

  // Opaque cells and (unless allowed) cells with a feature are never chosen.
  auto glass = drawn({"ooooo", "ooooo", "ooooo"});
  // A walker may enter glass, as the table above shows, so it is the opacity that rules these
  // cells out.
  EXPECT_EQ(1, glass->get_free_area_xy(x, y, Mover::walker, 2, 1, 3, false));
  // A level of three by three has a single cell off the border, (1, 1), so the sign there decides
  // the result and the last argument alone turns failure into success.
  auto marked = open_level(3, 3);
  marked->add_feat(1, 1, SIGN, 0, 0, 0, Item(0), "");
  EXPECT_EQ(1, marked->get_free_area_xy(x, y, Mover::walker, 1, 1, 1, false));
  EXPECT_EQ(0, marked->get_free_area_xy(x, y, Mover::walker, 1, 1, 1, true));
  EXPECT_TRUE(x == 1 && y == 1);
}

// The search reaches three squares from the given cell on either axis. From (3, 1) that is columns
// 0 to 6, of which column 0 is wall, so x lies between 1 and 6.
TEST_F(SMapPassability, AFreeSquareNearACell) {
  platform::seed_random(3);
  // x:          01234567
  auto map = drawn({"########",   // y 0
                    "#......#",   // y 1
                    "#......#",   // y 2
                    "########"});  // y 3
  for (int i = 0; i < 30; ++i) {
    int x = -1, y = -1;
    ASSERT_EQ(0, map->find_free_square(3, 1, x, y, Mover::walker));
    EXPECT_TRUE(x >= 1 && x <= 6 && (y == 1 || y == 2) && std::abs(x - 3) <= 3) << x << "," << y;
  }
  // Closed barriers and sanctuaries hold a mover back; only the wall is left around (1, 1).
  auto boxed = drawn({"###", "#.#", "###"});
  boxed->add_feat(1, 1, TRIG_BARRIER, 1, 0, 0, Item(0), "");
  int x = 0, y = 0;
  EXPECT_EQ(1, boxed->find_free_square(1, 1, x, y, Mover::walker));
  // With value 0 the barrier is lowered and (1, 1) is the only free cell. One call may miss it
  // among the walls, hence the repeated tries.
  boxed->set_feat_val(1, 1, 0);
  int rc = 1;
  for (int i = 0; i < 20 && rc != 0; ++i) rc = boxed->find_free_square(1, 1, x, y, Mover::walker);
  EXPECT_EQ(0, rc);
  EXPECT_TRUE(x == 1 && y == 1) << "the cell itself may be drawn";
  // An offset added to this x would overflow an int, so a centre so far out must be refused or
  // limited before the sum is formed.
  EXPECT_EQ(1, boxed->find_free_square(2147483647, 1, x, y, Mover::walker)) << "far beyond the level";
}

}  // namespace

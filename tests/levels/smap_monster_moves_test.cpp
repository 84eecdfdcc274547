// One step of a monster on a real server level: every result of move_dir.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "smap_fixture.h"

namespace {

using SMapMonsterMoves = SMapTest;

// x:                                 0123456
const std::vector<std::string> kRows = {"..#....",   // y 0
                                        "...~L..",   // y 1
                                        ".......",   // y 2
                                        "LL.....",   // y 3
                                        "......."};  // y 4

// Each row runs on a fresh level: a monster is placed at (x, y), the row's setup alters it or its
// surroundings, and a single move_dir is checked for its result code, the monster's position and
// the grid. Every result but MOVE_DONE must leave the monster where it stood.
TEST_F(SMapMonsterMoves, EveryResultOnAServerLevel) {
  using Setup = std::function<void(SMapMonsterMoves&, SMap&, Monster&)>;
  const Setup none = [](SMapMonsterMoves&, SMap&, Monster&) {};
  struct Case {
    const char* label;
    int x, y, dir;
    Setup setup;
    int expected;
  } cases[] = {
      {"open ground", 1, 2, DIR_EAST, none, MOVE_DONE},
      {"no direction", 1, 2, DIR_NONE, none, MOVE_BLOCKED},
      {"a wall", 2, 1, DIR_NORTH, none, MOVE_BLOCKED},
      {"water", 3, 2, DIR_NORTH, none, MOVE_BLOCKED},
      {"water, flying", 3, 2, DIR_NORTH, [](SMapMonsterMoves&, SMap&, Monster& m) { m.flying = true; }, MOVE_DONE},
      {"lava", 4, 2, DIR_NORTH, none, MOVE_BLOCKED},
      {"off the level", 0, 2, DIR_WEST, none, MOVE_BLOCKED},
      {"another monster", 1, 2, DIR_EAST,
       [](SMapMonsterMoves& t, SMap& map, Monster&) { t.place(map, M_RAT, 2, 2); }, MOVE_BLOCKED},
      {"a furnishing", 1, 2, DIR_EAST,
       [](SMapMonsterMoves&, SMap& map, Monster&) { map.pile_item(2, 2, 1, Item(I_TABLE), false, -1, ""); },
       MOVE_BLOCKED},
      {"a chest", 1, 2, DIR_EAST,
       [](SMapMonsterMoves&, SMap& map, Monster&) { map.pile_item(2, 2, 1, Item(I_CHEST), false, -1, ""); },
       MOVE_BLOCKED},
      {"a closed barrier", 1, 2, DIR_EAST,
       [](SMapMonsterMoves&, SMap& map, Monster&) { map.add_feat(2, 2, TRIG_BARRIER, 1, 0, 0, Item(0), ""); },
       MOVE_FEATURE_BLOCKS},
      {"a sanctuary", 1, 2, DIR_EAST,
       [](SMapMonsterMoves&, SMap& map, Monster&) { map.add_feat(2, 2, SANCT, 0, 0, 0, Item(0), ""); },
       MOVE_FEATURE_BLOCKS},
      {"a sanctuary, pet", 1, 2, DIR_EAST,
       [](SMapMonsterMoves&, SMap& map, Monster& m) {
         map.add_feat(2, 2, SANCT, 0, 0, 0, Item(0), "");
         m.pet = true;
       },
       MOVE_DONE},
      {"a square it was on", 1, 2, DIR_EAST,
       [](SMapMonsterMoves&, SMap&, Monster& m) { m.recent_squares.add(2, 2); }, MOVE_VISITED},
      {"beyond the leash", 3, 2, DIR_EAST,
       [](SMapMonsterMoves& t, SMap& map, Monster& m) {
         // The owner takes slot 1, the number that owner_id gets below, and stands at (2, 2)
         // beside the monster at (3, 2). The step east to (4, 2) would put the pet two squares
         // away from him. That cell is open floor, so the terrain is not what refuses the step.
         Player& owner = t.place_player(map, 1, 2, 2);
         owner.in_use = true;
         m.pet = true;
         m.owner_id = 1;
         m.pet_state = PS_GUARDING;
       },
       MOVE_BEYOND_LEASH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = drawn(kRows);
    Monster* m = place(*map, M_WATCH, c.x, c.y);
    c.setup(*this, *map, *m);
    // The target is worked out for east and north only, the directions of the MOVE_DONE rows; a
    // row that succeeds in another direction needs more arithmetic here. North lowers y, as row 0
    // is the top: the flying monster goes from (3, 2) to (3, 1).
    const int tx = c.expected == MOVE_DONE ? c.x + (c.dir == DIR_EAST) : c.x;
    const int ty = c.expected == MOVE_DONE ? c.y - (c.dir == DIR_NORTH) : c.y;
    EXPECT_EQ(c.expected, m->move_dir(c.dir, map.get()));
    EXPECT_EQ(tx, m->x);
    EXPECT_EQ(ty, m->y);
    EXPECT_EQ(m->id, map->get_sent_id_at(tx, ty));
    if (c.expected == MOVE_DONE) {
      EXPECT_EQ(-1, map->get_sent_id_at(c.x, c.y)) << "left its old cell";
      EXPECT_EQ(1u, map->good_npcs.count(m->id)) << "still among the level's good characters";
    }
  }
}

// A large monster covers two by two cells with (x, y) as the top left one, here columns 5 and 6 of
// a level seven wide, so a step east would need column 7. The step south overlaps its own cells in
// row 3, which must not block it, and frees only row 2.
TEST_F(SMapMonsterMoves, ALargeMonsterMovesAllFourCells) {
  auto map = drawn(kRows);
  Monster* m = make(M_RAT, 5, 2, map->level);
  m->large = true;
  map->set_sent_data(5, 2, m->id, m->code, m);
  EXPECT_EQ(MOVE_BLOCKED, m->move_dir(DIR_EAST, map.get())) << "its far side would leave the level";
  EXPECT_EQ(MOVE_DONE, m->move_dir(DIR_SOUTH, map.get()));
  for (auto [x, y] : {std::pair{5, 3}, {6, 3}, {5, 4}, {6, 4}}) EXPECT_EQ(m->id, map->get_sent_id_at(x, y));
  for (auto [x, y] : {std::pair{5, 2}, {6, 2}}) EXPECT_EQ(-1, map->get_sent_id_at(x, y));
}

// On a continent the step west from column 0 lands on column 6, the last of seven. The same step
// is refused in the table above, where the level keeps the type the fixture gave it.
TEST_F(SMapMonsterMoves, AContinentWraps) {
  auto map = drawn(kRows);
  map->type = CONTINENT;
  Monster* m = place(*map, M_RAT, 0, 2);
  EXPECT_EQ(MOVE_DONE, m->move_dir(DIR_WEST, map.get()));
  EXPECT_EQ(6, m->x);
  EXPECT_EQ(m->id, map->get_sent_id_at(6, 2));
  EXPECT_EQ(-1, map->get_sent_id_at(0, 2));
}

}  // namespace

// One step of a monster: every result on a small drawn level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "monster_fake_level.h"
#include "monster_fixture.h"

namespace {

// x:      0123456
const std::vector<std::string> kRows = {
    "..#....",  // y 0
    "...~L..",  // y 1
    ".......",  // y 2
    "LL.....",  // y 3
    ".......",  // y 4
};

// Adds one helper to the common fixture: a way to stand a monster on a small level without the
// registry. The tests build their own Monster objects on the stack, so place() gives them an id by
// hand instead of drawing one from the pool.
class MonsterMoves : public MonsterTest {
 protected:
  // A monster standing on the level at (x, y).
  void place(FakeLevel& level, Monster& m, int x, int y) {
    // Id, code, hp and position are overwritten here, so a test that wants another value, such as
    // hp 0, has to set it after place(). Flags like flying or pet are not touched and may be set
    // before.
    m.id = 150;
    m.code = 0x205;
    m.hp = 10;
    m.mov_to(x, y);
    // The grid must name the same square as the monster's own x and y, because the tests read it
    // back to see whether a step moved or kept the registration.
    level.set_sent_data(x, y, m.id, m.code, &m);
  }
};

// Each case takes one step on a fresh level and a fresh monster. Coordinates are (x, y) on kRows:
// "water" starts at (3, 2) and steps north onto the ~ at (3, 1). A large monster also covers the
// square to its east, so going north from (1, 1) fails on the wall at (2, 0), and going east from
// (5, 2) would need column 7 of a level whose last column is 6.
TEST_F(MonsterMoves, ResultsOnADungeonLevel) {
  using Setup = std::function<void(FakeLevel&, Monster&)>;
  const Setup none = [](FakeLevel&, Monster&) {};
  Monster other;
  other.id = 151;
  struct Case {
    const char* label;
    int x, y, dir;
    Setup setup;
    int expected;
    // Where the monster must stand afterwards. For a refused step this is the starting square.
    int ex, ey;
  } cases[] = {
      {"no direction", 1, 2, DIR_NONE, none, MOVE_BLOCKED, 1, 2},
      {"no such direction", 1, 2, 9, none, MOVE_BLOCKED, 1, 2},
      {"open ground", 1, 2, DIR_EAST, none, MOVE_DONE, 2, 2},
      {"diagonal", 1, 2, DIR_NORTHWEST, none, MOVE_DONE, 0, 1},
      {"wall", 2, 1, DIR_NORTH, none, MOVE_BLOCKED, 2, 1},
      {"water", 3, 2, DIR_NORTH, none, MOVE_BLOCKED, 3, 2},
      {"water, flying", 3, 2, DIR_NORTH, [](FakeLevel&, Monster& m) { m.flying = true; }, MOVE_DONE, 3, 1},
      {"off the west edge", 0, 2, DIR_WEST, none, MOVE_BLOCKED, 0, 2},
      {"lava", 4, 2, DIR_NORTH, none, MOVE_BLOCKED, 4, 2},
      {"lava, flying", 4, 2, DIR_NORTH, [](FakeLevel&, Monster& m) { m.flying = true; }, MOVE_DONE, 4, 1},
      {"lava, lava walker", 4, 2, DIR_NORTH, [](FakeLevel&, Monster& m) { m.lava_walk = true; }, MOVE_DONE, 4, 1},
      {"lava to lava", 0, 3, DIR_EAST, none, MOVE_DONE, 1, 3},
      {"barrier", 1, 2, DIR_EAST, [](FakeLevel& l, Monster&) { l.barriers.insert({2, 2}); }, MOVE_FEATURE_BLOCKS, 1, 2},
      {"barrier on a wall", 2, 1, DIR_NORTH, [](FakeLevel& l, Monster&) { l.barriers.insert({2, 0}); },
       MOVE_FEATURE_BLOCKS, 2, 1},
      {"visited", 1, 2, DIR_EAST, [](FakeLevel&, Monster& m) { m.recent_squares.add(2, 2); }, MOVE_VISITED, 1, 2},
      {"someone there", 1, 2, DIR_EAST, [&](FakeLevel& l, Monster&) { l.grid[{2, 2}] = &other; }, MOVE_BLOCKED, 1, 2},
      {"someone invisible there", 1, 2, DIR_EAST,
       [&](FakeLevel& l, Monster&) {
         other.set_health(HN_INVISIBLE, 5);
         l.grid[{2, 2}] = &other;
       },
       MOVE_DONE, 2, 2},
      {"a pile that bars the way", 1, 2, DIR_EAST, [](FakeLevel& l, Monster&) { l.items[{2, 2}] = Item(0x3108); },
       MOVE_BLOCKED, 1, 2},
      {"a cursed item", 1, 2, DIR_EAST,
       [](FakeLevel& l, Monster&) {
         // The same item code as in the plain item case, so the curse alone decides: a wild
         // monster walks onto it, a pet does not.
         Item cursed(0x1f3);
         set_as_cursed(cursed);
         l.items[{2, 2}] = cursed;
       },
       MOVE_DONE, 2, 2},
      {"a cursed item, pet", 1, 2, DIR_EAST,
       [](FakeLevel& l, Monster& m) {
         Item cursed(0x1f3);
         set_as_cursed(cursed);
         l.items[{2, 2}] = cursed;
         m.pet = true;
       },
       MOVE_BLOCKED, 1, 2},
      {"a plain item, pet", 1, 2, DIR_EAST,
       [](FakeLevel& l, Monster& m) {
         l.items[{2, 2}] = Item(0x1f3);
         m.pet = true;
       },
       MOVE_DONE, 2, 2},
      {"large, into its own squares", 1, 2, DIR_EAST, [](FakeLevel&, Monster& m) { m.large = true; }, MOVE_DONE, 2, 2},
      {"large, its far side on a wall", 1, 1, DIR_NORTH, [](FakeLevel&, Monster& m) { m.large = true; },
       MOVE_BLOCKED, 1, 1},
      {"large, its far side off the level", 5, 2, DIR_EAST, [](FakeLevel&, Monster& m) { m.large = true; },
       MOVE_BLOCKED, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeLevel level(kRows);
    Monster m;
    // The other monster is shared by the cases and one of them makes it invisible. Resetting it
    // here keeps that from leaking into a later case, where an occupied square would wrongly count
    // as passable.
    other.set_health(HN_INVISIBLE, 0);
    c.setup(level, m);
    place(level, m, c.x, c.y);
    EXPECT_EQ(c.expected, m.move_dir(c.dir, &level));
    EXPECT_EQ(c.ex, m.x);
    EXPECT_EQ(c.ey, m.y);
    // A finished step changes three things together: position, facing and grid entry. A refused
    // one must leave them as they were, and the facing of a fresh monster is 0.
    if (c.expected == MOVE_DONE) {
      EXPECT_EQ(c.dir, m.direction);
      EXPECT_EQ(m.id, level.get_sent_id_at(c.ex, c.ey));
      EXPECT_NE(m.id, level.get_sent_id_at(c.x, c.y)) << "left its old square";
    } else {
      EXPECT_EQ(0, m.direction);
      EXPECT_EQ(m.id, level.get_sent_id_at(c.x, c.y)) << "still registered where it stands";
    }
  }
}

// The level is 7 squares wide, so west from x 0 arrives at x 6 and east from there returns to 0.
// The step north from (3, 0) is refused because of the edge and not the ground, since the opposite
// square (3, 4) is open.
TEST_F(MonsterMoves, AContinentWrapsEastWestButNotNorthSouth) {
  FakeLevel level(kRows, true);
  Monster m;
  place(level, m, 0, 2);
  EXPECT_EQ(MOVE_DONE, m.move_dir(DIR_WEST, &level));
  EXPECT_EQ(6, m.x);
  EXPECT_EQ(2, m.y);
  EXPECT_EQ(m.id, level.get_sent_id_at(6, 2));
  EXPECT_EQ(-1, level.get_sent_id_at(0, 2));
  EXPECT_EQ(MOVE_DONE, m.move_dir(DIR_EAST, &level));
  EXPECT_EQ(0, m.x);
  Monster n;
  place(level, n, 3, 0);
  EXPECT_EQ(MOVE_BLOCKED, n.move_dir(DIR_NORTH, &level));
  EXPECT_EQ(0, n.y);
}

TEST_F(MonsterMoves, ASquareStaysRefusedUntilTheMonsterForgetsIt) {
  // The clock is set before the square is recorded, so its age is known: noted at 10, it is still
  // refused at 10 and forgotten by expire() at 15.
  game_time = 10;
  FakeLevel level(kRows);
  Monster m;
  place(level, m, 1, 2);
  m.recent_squares.add(2, 2);
  EXPECT_EQ(MOVE_VISITED, m.move_dir(DIR_EAST, &level));
  game_time = 15;
  m.recent_squares.expire();
  EXPECT_EQ(MOVE_DONE, m.move_dir(DIR_EAST, &level));
}

TEST_F(MonsterMoves, ADeadMonsterLeavesTheGridWhenItMoves) {
  FakeLevel level(kRows);
  Monster m;
  place(level, m, 1, 2);
  // Has to come after place(), which sets hp to 10. The step itself still succeeds, but the
  // monster is taken off its old square and not entered on the new one.
  m.hp = 0;
  EXPECT_EQ(MOVE_DONE, m.move_dir(DIR_EAST, &level));
  EXPECT_EQ(2, m.x);
  EXPECT_EQ(-1, level.get_sent_id_at(1, 2));
  EXPECT_EQ(-1, level.get_sent_id_at(2, 2));
  EXPECT_EQ(MOVE_BLOCKED, m.move_dir(DIR_EAST, nullptr)) << "no level";
}

// The owner is at (2, 2) and the pet at (3, 2). A step east ends at (4, 2), two squares off, which
// a leash of 1 refuses and a leash of 2 allows. South ends at (3, 3), a diagonal neighbour that
// counts as one square. Northeast is lava at (4, 1), yet the answer is MOVE_BEYOND_LEASH, so the
// leash is judged before the ground.
TEST_F(MonsterMoves, AGuardingPetKeepsToItsLeash) {
  // The owner comes from the registry because the pet knows it only by owner_id.
  Monster* owner = make(0x206, 2, 2, 0);
  ASSERT_NE(nullptr, owner);
  struct Case {
    const char* label;
    int dir;
    int pet_state;
    int action;
    int owner_level;
    int leash;
    int expected;
  } cases[] = {
      {"two squares away", DIR_EAST, PS_GUARDING, MA_NOTHING, 0, 1, MOVE_BEYOND_LEASH},
      {"two squares away on a longer leash", DIR_EAST, PS_GUARDING, MA_NOTHING, 0, 2, MOVE_DONE},
      {"one square away", DIR_SOUTH, PS_GUARDING, MA_NOTHING, 0, 1, MOVE_DONE},
      {"following", DIR_EAST, PS_FOLLOWING, MA_NOTHING, 0, 1, MOVE_DONE},
      {"going back to its owner", DIR_EAST, PS_GUARDING, MA_FOLLOW_OWNER, 0, 1, MOVE_DONE},
      {"owner elsewhere", DIR_EAST, PS_GUARDING, MA_NOTHING, 1, 1, MOVE_DONE},
      {"beyond the leash and blocked", DIR_NORTHEAST, PS_GUARDING, MA_NOTHING, 0, 1, MOVE_BEYOND_LEASH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeLevel level(kRows);
    Monster pet;
    pet.pet = true;
    pet.owner_id = owner->id;
    pet.pet_state = c.pet_state;
    pet.action = c.action;
    pet.leash = c.leash;
    // The owner is shared by the cases, so its level is written each time. With the owner on
    // another level the leash does not hold the pet back.
    owner->map_level = static_cast<short>(c.owner_level);
    place(level, pet, 3, 2);
    EXPECT_EQ(c.expected, pet.move_dir(c.dir, &level));
  }
}

}  // namespace

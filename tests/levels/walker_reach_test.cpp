// The squares a walker reaches from a square in a few steps: what closes the way and what
// does not, and the order the give-way takes them in.
#include "world/levels/walker_reach.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "smap_fixture.h"

namespace {

using WalkerReach = SMapTest;

// Two rooms and the doorway between them at (3,2).
// x:                                      0123456
const std::vector<std::string> kTwoRooms = {"#######",   // y 0
                                            "#..#..#",   // y 1
                                            "#.....#",   // y 2
                                            "#..#..#",   // y 3
                                            "#######"};  // y 4

std::vector<Point> west_room() { return {{1, 1}, {2, 1}, {2, 2}, {1, 3}, {2, 3}}; }

// The squares in their order, "(x,y)" each.
std::string shown(const std::vector<Point>& squares) {
  std::string out;
  for (const Point& s : squares) out += "(" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
  return out;
}

TEST_F(WalkerReach, ClosedDoorsRaisedBarriersAndFurnishingCloseTheWayCreaturesDoNot) {
  using Doorway = std::function<void(WalkerReach&, SMap&)>;
  const auto feature = [](int typ, int val) {
    return [=](WalkerReach&, SMap& m) { m.add_feat(3, 2, typ, val, 0, 0, Item(0), ""); };
  };
  // From (1,2): the west room in one step, the doorway in two, the east room's near
  // column in three; its far column would take four.
  std::vector<Point> through = west_room();
  through.insert(through.end(), {{3, 2}, {4, 1}, {4, 2}, {4, 3}});
  const struct {
    const char* label;
    Doorway doorway;
    std::vector<Point> reached;
  } cases[] = {
      {"an open doorway", [](WalkerReach&, SMap&) {}, through},
      {"an unlocked door", feature(TRIG_LOCK, 0), through},
      {"a locked door", feature(TRIG_LOCK, 1), west_room()},
      {"a door no lock pick opens", feature(TRIG_LOCK_NOPICK, 1), west_room()},
      {"a raised barrier", feature(TRIG_BARRIER, 1), west_room()},
      {"a lowered barrier", feature(TRIG_BARRIER, 0), through},
      {"a creature in the doorway", [](WalkerReach& t, SMap& m) { t.place(m, M_RAT, 3, 2); }, through},
      {"a table in the doorway", [](WalkerReach&, SMap& m) { m.pile_item(3, 2, 1, Item(I_TABLE), false, -1, ""); },
       west_room()},
  };
  for (const auto& c : cases) {
    SMap& map = install(drawn(kTwoRooms));
    c.doorway(*this, map);
    EXPECT_EQ(shown(c.reached), shown(squares_within_steps(map, 1, 2, 3))) << c.label;
  }
}

TEST_F(WalkerReach, FewerStepsReachLessAndASquareOffTheLevelNothing) {
  SMap& map = install(drawn(kTwoRooms));
  std::vector<Point> two = west_room();
  two.push_back({3, 2});
  EXPECT_EQ(shown(two), shown(squares_within_steps(map, 1, 2, 2)));
  EXPECT_EQ(shown(west_room()), shown(squares_within_steps(map, 1, 2, 1)));
  EXPECT_TRUE(squares_within_steps(map, -1, 2, 3).empty());
  EXPECT_TRUE(squares_within_steps(map, 1, 2, 0).empty());
}

// Round a wall the steps count, not the distance: (3,2), two squares from (1,1), comes
// after the squares two steps away.
TEST_F(WalkerReach, ANearerSquareRoundAWallComesAfterOnesFewerStepsAway) {
  // x:                                             0123456
  SMap& map = install(drawn(std::vector<std::string>{"#######",    // y 0
                                                     "#.#...#",    // y 1
                                                     "#.#.#.#",    // y 2
                                                     "#...#.#",    // y 3
                                                     "#######"}));  // y 4
  EXPECT_EQ("(1,2)(1,3)(2,3)(3,2)(3,3)", shown(squares_within_steps(map, 1, 1, 3)));
}

// Asked square by square, a reach counts the steps of the longest move asked for, beyond
// the give-way's three; a mover of the water keeps to it where a walker cannot go.
TEST_F(WalkerReach, AReachAskedSquareBySquareCountsStepsAndKeepsToTheMoversGround) {
  SMap& map = install(drawn(kTwoRooms));
  const StepReach three(map, 1, 2, 3), four(map, 1, 2, 4);
  EXPECT_TRUE(three.reaches(1, 2)) << "the square walked from";
  EXPECT_TRUE(three.reaches(4, 1));
  EXPECT_FALSE(three.reaches(5, 1)) << "the east room's far column is four steps away";
  EXPECT_TRUE(four.reaches(5, 1));
  EXPECT_FALSE(four.reaches(3, 1)) << "a wall";
  EXPECT_FALSE(four.reaches(-1, 2)) << "off the level";
  EXPECT_FALSE(StepReach(map, -1, 2, 4).reaches(-1, 2));

  // x:                                              01234
  SMap& pond = install(drawn(std::vector<std::string>{"#####",    // y 0
                                                      "#~~.#",    // y 1
                                                      "#.~~#",    // y 2
                                                      "#####"}));  // y 3
  const StepReach swimmer(pond, 1, 1, 3, Mover::aquatic), walker(pond, 1, 2, 3);
  EXPECT_EQ("(2,1)(2,2)(3,2)", shown(swimmer.squares()));
  EXPECT_EQ("", shown(walker.squares())) << "the walker's dry squares lie across the water";
}

}  // namespace

/*
 * Checks CMap::can_see_with_LOS() against small hand-made levels and against ReferenceSight, a
 * slow model that follows the definition directly. In the model, sees() settles the distance rules
 * and hands the rest to hidden(), which calls blocks() on the cells nearer to the looker, and
 * blocks() calls hidden() again until the looker's own cell is reached. The comparison runs over a
 * maze and a forest level; the levels that wrap have examples of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <utility>

#include "tests/levels/level_fixture.h"
#include "world/levels/cmap.h"

namespace {

// Line of sight from its definition, cell by cell and recursively (no rings, no scratch
// grid): a cell is hidden when both cells that lead back towards the looker block; a cell
// blocks when it is hidden or its tile stops sight. For levels that do not wrap.
class ReferenceSight {
 public:
  // The remembered answers hold for one looker, one forest setting and an unchanged map, so each
  // combination needs an object of its own.
  ReferenceSight(const CMap& map, int x, int y, bool forest) : map_(map), x_(x), y_(y), forest_(forest) {}

  // Distance is the larger of the two offsets, so 12 across and 12 down is still 12 away. The test
  // for neighbours comes before the range test: the looker's own cell and the eight around it are
  // seen even with range 0.
  bool sees(int tx, int ty, int range) {
    const int dx = tx - x_, dy = ty - y_;
    const int dist = std::max(std::abs(dx), std::abs(dy));
    if (dist <= 1) return true;
    if (dist > range || dist > 12) return false;
    return !hidden(dx, dy);
  }

 private:
  static int sign(int v) { return (v > 0) - (v < 0); }
  // From the offset (5,2) the two cells that lead back are (4,1) and (4,2). On a straight line or
  // an exact diagonal both are the same cell, so a single blocking cell is enough to hide what
  // lies behind it.
  bool hidden(int dx, int dy) {
    const int sx = sign(dx), sy = sign(dy);
    std::pair<int, int> diagonal{dx - sx, dy - sy}, straight = diagonal;
    if (std::abs(dx) > std::abs(dy)) straight = {dx - sx, dy};
    if (std::abs(dy) > std::abs(dx)) straight = {dx, dy - sy};
    return blocks(straight) && blocks(diagonal);
  }
  bool blocks(std::pair<int, int> d) {
    // The looker's cell never blocks, whatever its tile. It also ends the recursion: each step
    // back shortens the larger offset by one, so any path arrives here after at most 12 steps.
    if (d.first == 0 && d.second == 0) return false;
    auto it = memo_.find(d);
    if (it != memo_.end()) return it->second;
    const int tile = map_.get_tile(x_ + d.first, y_ + d.second);
    // A hidden cell counts as blocking even when its tile is open; this carries a shadow on beyond
    // the first cell behind a wall.
    const bool b = hidden(d.first, d.second) || (tile == TILE_FOREST && !forest_) || map_.tile_is_opaque(tile);
    memo_[d] = b;
    return b;
  }

  const CMap& map_;
  int x_, y_;
  bool forest_;
  std::map<std::pair<int, int>, bool> memo_;
};

class LineOfSight : public LevelTest {};

const std::vector<std::string> kMaze = {
    "###################",  //
    "#.....#.......#...#",  //
    "#.###.#.#####.#.#.#",  //
    "#.#...#.....#...#.#",  //
    "#.#.#######.#####.#",  //
    "#...#.....#.....#.#",  //
    "###.#.###.#####.#.#",  //
    "#...#...#.....#...#",  //
    "#.#####.#####.###.#",  //
    "#.....#.....#.....#",  //
    "#.###.#####.#####.#",  //
    "#...#.......#.....#",  //
    "###################",
};

const std::vector<std::string> kForest = {
    ".........................",  //
    ".........................",  //
    "......TT.................",  //
    "......TT......o..........",  //
    ".........................",  //
    "...T.....................",  //
    "............TTT..........",  //
    ".........................",  //
    ".........................",
};

TEST_F(LineOfSight, PartExamples) {
  CMap map;
  draw(map, {"..............", "....#.........", "..............", "..............", ".............."},
       maze_legend);
  EXPECT_FALSE(map.can_see_with_LOS(2, 1, 6, 1, 12, false)) << "behind one opaque cell in a straight line";
  EXPECT_FALSE(map.can_see_with_LOS(2, 1, 5, 1, 12, false)) << "right behind it";
  EXPECT_TRUE(map.can_see_with_LOS(2, 1, 4, 1, 12, false)) << "the wall itself";
  // One open way back is enough. The target (6,3) leads back to (5,2) and (5,3), and (5,2) in turn
  // to the wall (4,1) and the open (4,2), so (5,2) is not hidden and the target is seen.
  EXPECT_TRUE(map.can_see_with_LOS(2, 1, 6, 3, 12, false)) << "around it";

  CMap walled;
  draw(walled, {"###", "#.#", "###"}, maze_legend);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_TRUE(walled.can_see_with_LOS(1, 1, x, y, 0, false)) << "neighbour " << x << y;

  CMap open;
  draw(open, std::vector<std::string>(30, std::string(30, '.')), maze_legend);
  EXPECT_TRUE(open.can_see_with_LOS(1, 1, 13, 13, 12, false));
  EXPECT_TRUE(open.can_see_with_LOS(1, 1, 13, 1, 100, false));
  EXPECT_FALSE(open.can_see_with_LOS(1, 1, 14, 1, 100, false)) << "13 away is never in sight";
  EXPECT_FALSE(open.can_see_with_LOS(1, 1, 14, 14, INT_MAX, true));
  EXPECT_FALSE(open.can_see_with_LOS(1, 1, 5, 1, 3, false)) << "beyond the range asked for";
  EXPECT_FALSE(open.can_see_with_LOS(1, 1, 3, 1, -1, false));
  // The two cells are only 3 apart, so the range alone would allow it; it is the position far
  // outside the level that must give false.
  EXPECT_FALSE(open.can_see_with_LOS(INT_MIN, 1, INT_MIN + 3, 1, 12, false)) << "nonsense coordinates";
}

TEST_F(LineOfSight, ForestBlocksUnlessSeenThrough) {
  CMap map;
  draw(map, kForest, maze_legend);
  EXPECT_TRUE(map.can_see_with_LOS(3, 3, 6, 3, 12, false)) << "the forest cell itself";
  EXPECT_FALSE(map.can_see_with_LOS(3, 3, 9, 3, 12, false));
  EXPECT_TRUE(map.can_see_with_LOS(3, 3, 9, 3, 12, true));
  EXPECT_FALSE(map.can_see_with_LOS(11, 3, 17, 3, 12, true)) << "glass stops sight either way";
}

TEST_F(LineOfSight, AgreesWithTheDefinitionEverywhere) {
  for (const auto* rows : {&kMaze, &kForest}) {
    CMap map;
    draw(map, *rows, maze_legend);
    // The steps of 4 and 3 put some lookers on floor and some inside walls, such as (5,4) in the
    // maze.
    for (int x1 = 1; x1 < map.width; x1 += 4) {
      for (int y1 = 1; y1 < map.height; y1 += 3) {
        for (bool forest : {false, true}) {
          ReferenceSight ref(map, x1, y1, forest);
          // Range 5 cuts off before the fixed limit of 12, and range 12 meets it exactly.
          for (int range : {5, 12}) {
            // Targets reach two cells beyond each edge, so positions outside the level must agree
            // as well.
            for (int x2 = -2; x2 < map.width + 2; ++x2)
              for (int y2 = -2; y2 < map.height + 2; ++y2)
                ASSERT_EQ(ref.sees(x2, y2, range), map.can_see_with_LOS(x1, y1, x2, y2, range, forest))
                    << "from " << x1 << "," << y1 << " to " << x2 << "," << y2 << " range " << range
                    << (forest ? " through forest" : "");
          }
        }
      }
    }
  }
}

TEST_F(LineOfSight, ContinentsSeeAcrossTheSeam) {
  CMap map;
  map.type = CONTINENT;
  draw(map, std::vector<std::string>(10, std::string(20, '.')), maze_legend);
  EXPECT_TRUE(map.can_see_with_LOS(0, 5, 19, 6, 1, false)) << "neighbours across the seam";
  // On a level 20 wide, the short way from column 1 to column 18 goes over 0 and 19 and is 3 long.
  EXPECT_TRUE(map.can_see_with_LOS(1, 5, 18, 5, 3, false));
  map.set_tile(19, 5, T_WALL);
  EXPECT_FALSE(map.can_see_with_LOS(1, 5, 18, 5, 3, false)) << "the wall on the far side of the seam";
  // The way to (18,7) leads back through (19,6) and (19,7), which pass below the wall.
  EXPECT_TRUE(map.can_see_with_LOS(1, 5, 18, 7, 3, false));
}

}  // namespace

// Line of sight: a cell is hidden when both cells that lead back towards the looker (the
// straight one and the diagonal one) are blocked, and blocks the cells behind it when it is
// hidden or its tile is opaque (or forest). Both of those cells lie one ring nearer the
// looker, so on a level that does not wrap only the cells on the target's ways back are
// looked at, each once; on a continent, where a cell across the seam can be the target too,
// the rings are walked outward cell by cell.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "world/levels/cmap.h"

namespace {

constexpr int kMaxRing = 12;
constexpr int kSide = 2 * kMaxRing + 1;
// No level is wider than 250; coordinates far beyond that are nonsense from a caller and
// are answered "not in sight" so that the ring arithmetic stays well inside int.
constexpr int kCoordLimit = 1 << 20;

int sign(int v) { return (v > 0) - (v < 0); }

bool sane(int v) { return v > -kCoordLimit && v < kCoordLimit; }

// The cells on the ways back from a target, each read at most once.
class WaysBack {
 public:
  WaysBack(const CMap& map, int x, int y, bool see_through_forest)
      : map_(map), x_(x), y_(y), see_through_forest_(see_through_forest) {}

  bool hidden(int dx, int dy) {
    const int sx = sign(dx), sy = sign(dy);
    if (!blocks(dx - sx, dy - sy)) return false;
    const int adx = std::abs(dx), ady = std::abs(dy);
    if (adx > ady) return blocks(dx - sx, dy);
    if (ady > adx) return blocks(dx, dy - sy);
    return true;  // the diagonal is the straight way too
  }

 private:
  enum : uint8_t { UNKNOWN, CLEAR, BLOCKED };

  bool blocks(int dx, int dy) {
    if (dx == 0 && dy == 0) return false;
    uint8_t& known = state_[dx + kMaxRing][dy + kMaxRing];
    if (known == UNKNOWN) {
      const int tile = map_.get_tile(x_ + dx, y_ + dy);
      const bool opaque = (tile == TILE_FOREST && !see_through_forest_) || map_.tile_is_opaque(tile);
      known = opaque || hidden(dx, dy) ? BLOCKED : CLEAR;
    }
    return known == BLOCKED;
  }

  const CMap& map_;
  const int x_, y_;
  const bool see_through_forest_;
  uint8_t state_[kSide][kSide] = {};
};

}  // namespace

bool CMap::can_see_with_LOS(int x1, int y1, int x2, int y2, int range, bool see_through_forest) const {
  if (!sane(x1) || !sane(y1) || !sane(x2) || !sane(y2)) return false;
  if (std::abs(x1 - x2) <= 1 && std::abs(y1 - y2) <= 1) return true;
  if (type == CONTINENT && std::abs(y1 - y2) <= 1 &&
      ((x1 == 0 && x2 == width - 1) || (x2 == 0 && x1 == width - 1)))
    return true;
  if (!in_range(x1, y1, x2, y2, range)) return false;
  if (range > kMaxRing) range = kMaxRing;
  if (type != CONTINENT) {
    const int dx = x2 - x1, dy = y2 - y1;
    if (std::max(std::abs(dx), std::abs(dy)) > range) return false;
    return !WaysBack(*this, x1, y1, see_through_forest).hidden(dx, dy);
  }

  // Blocked flags of the cells examined so far, centred on the looker. A local grid keeps
  // the test re-entrant.
  bool blocked[kSide][kSide] = {};
  auto is_blocked = [&](int dx, int dy) { return blocked[dx + kMaxRing][dy + kMaxRing]; };

  // One cell of ring k; answers 1 in sight, 0 not in sight, -1 not the target (go on).
  auto visit = [&](int dx, int dy) -> int {
    const int adx = std::abs(dx), ady = std::abs(dy);
    const int sx = sign(dx), sy = sign(dy);
    const bool diagonal_blocked = is_blocked(dx - sx, dy - sy);
    const bool straight_blocked = adx > ady   ? is_blocked(dx - sx, dy)
                                  : ady > adx ? is_blocked(dx, dy - sy)
                                              : diagonal_blocked;
    const int cx = x1 + dx, cy = y1 + dy;
    bool target = cy == y2 && cx == x2;
    if (!target && cy == y2 && type == CONTINENT) {
      int wx = cx;
      wrap_x(wx);
      target = wx == x2;
    }
    bool& cell = blocked[dx + kMaxRing][dy + kMaxRing];
    if (straight_blocked && diagonal_blocked) {
      if (target) return 0;
      cell = true;
      return -1;
    }
    if (target) return 1;
    const int tile = get_tile(cx, cy);
    cell = (tile == TILE_FOREST && !see_through_forest) || tile_is_opaque(tile);
    return -1;
  };

  for (int k = 1; k <= range; ++k) {
    int r;
    // Clockwise from the north-west corner: top row, right column, bottom row, left column.
    for (int dx = -k; dx <= k; ++dx)
      if ((r = visit(dx, -k)) >= 0) return r == 1;
    for (int dy = -k + 1; dy <= k; ++dy)
      if ((r = visit(k, dy)) >= 0) return r == 1;
    for (int dx = k - 1; dx >= -k; --dx)
      if ((r = visit(dx, k)) >= 0) return r == 1;
    for (int dy = k - 1; dy > -k; --dy)
      if ((r = visit(-k, dy)) >= 0) return r == 1;
  }
  return false;
}

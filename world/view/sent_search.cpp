// The ring search for creatures and house cells near a point.
#include "world/view/sent_search.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "world/creatures/creature_scripts.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/view_services.h"

namespace {

// No ring beyond this reaches another cell of a level.
constexpr int MAX_RING = 2 * MAX_MAP_SIZE;
// A creature found must be in sight from the centre within the radius and this much more.
constexpr int SIGHT_MARGIN = 3;
constexpr int ANY_ID = -1;

// Visits the 8j cells of ring j clockwise from (x, y - j) until visit answers true.
template <class Visit>
bool walk_ring(int x, int y, int j, Visit visit) {
  for (int cx = x; cx <= x + j; ++cx)
    if (visit(cx, y - j)) return true;
  for (int cy = y - j + 1; cy <= y + j; ++cy)
    if (visit(x + j, cy)) return true;
  for (int cx = x + j - 1; cx >= x - j; --cx)
    if (visit(cx, y + j)) return true;
  for (int cy = y + j - 1; cy >= y - j; --cy)
    if (visit(x - j, cy)) return true;
  for (int cx = x - j + 1; cx <= x - 1; ++cx)
    if (visit(cx, y - j)) return true;
  return false;
}

// A centre this far off holds no cell of a level within any radius; the bound keeps the
// cell arithmetic in range.
bool far_off(int x, int y) { return std::abs(int64_t{x}) > 2 * MAX_RING || std::abs(int64_t{y}) > 2 * MAX_RING; }

// The places of one ring's cells, and room for the largest ring.
constexpr int64_t RING_SPAN = 8 * (int64_t{MAX_RING} + 1);

// Where the cell (dx, dy) from the centre comes in the walk: ring by ring, each clockwise
// from straight north (walk_ring's order); 0 for the centre, which is never visited.
int64_t ring_order(int dx, int dy) {
  const int j = std::max(std::abs(dx), std::abs(dy));
  if (j == 0) return 0;
  int place;
  if (dy == -j && dx >= 0)
    place = dx;  // the top row, from the north cell east
  else if (dx == j)
    place = 2 * j + dy;  // down the east side
  else if (dy == j)
    place = 4 * j - dx;  // west along the bottom row
  else if (dx == -j)
    place = 6 * j - dy;  // up the west side
  else
    place = 8 * j + dx;  // the top row, back to the north cell
  return int64_t{j} * RING_SPAN + place;
}

// The ring a place of ring_order lies on.
int ring_of(int64_t place) { return static_cast<int>(place / RING_SPAN); }

struct RingCell {
  int64_t place;
  int x, y;
};

// Rings walked cell by cell before the lists of occupied cells are read.
constexpr int WALKED_RINGS = 2;
// What taking a cell from the blocks' lists costs, in cells walked (measured on crowded
// levels: the list's cell is read, placed in its ring and put in order).
constexpr int64_t LISTED_CELL_COST = 12;

// The occupied cells of the rings inner + 1 .. outer around a centre, by ring: ring j's
// cells are by_ring[ring_start[j] .. ring_start[j + 1]).
struct RingLists {
  std::vector<RingCell> cells, by_ring;
  std::vector<int> ring_start, next;

  void gather(const SMap& map, int x, int y, int outer, int inner) {
    cells.clear();
    map.for_each_occupied_cell(x - outer, y - outer, x + outer, y + outer, [&](int cx, int cy) {
      const int64_t place = ring_order(cx - x, cy - y);
      if (ring_of(place) > inner) cells.push_back({place, cx, cy});
    });
    ring_start.assign(static_cast<size_t>(outer) + 2, 0);
    for (const RingCell& c : cells) ++ring_start[static_cast<size_t>(ring_of(c.place)) + 1];
    for (size_t j = 1; j < ring_start.size(); ++j) ring_start[j] += ring_start[j - 1];
    next.assign(ring_start.begin(), ring_start.end() - 1);
    by_ring.resize(cells.size());
    for (const RingCell& c : cells) by_ring[static_cast<size_t>(next[static_cast<size_t>(ring_of(c.place))]++)] = c;
  }
};

}  // namespace

bool SentSearch::matches(Sentient* c) {
  if (!c) return false;
  auto* m = c->id >= MAX_PLAYERS ? static_cast<Monster*>(c) : nullptr;
  if (mode == SEARCH_BY_ALIGNMENT) {
    if (!any_kind) {
      // Fields first, where the alignment asks the creature's statuses: a creature is of
      // its own alignment or, charmed, of its charmer's, and of neither when both differ.
      if (!m || m->typ != type) return false;
      if (m->align != alignment && m->charmer_align != alignment) return false;
      if (m->get_align() != alignment) return false;
      if (m->quest_target && c->get_align() != ALIGN_EVIL) return false;
      if (m->quest_npc) return false;
    }
    // Merchants are found while invisible.
    if (!c->is_visible() && type != MON_MERCHANT) return false;
    if (exclude_pets && m && m->pet) return false;
    if (exclude_id < ANY_ID) return false;
    return exclude_id == ANY_ID || c->id != exclude_id;
  }
  if (mode == SEARCH_HOSTILE) {
    Monster* searcher = get_monster_ptr(searcher_id);
    if (!searcher || !m) return false;
    const int id = c->id;
    if (hostility == 0) {
      Player* owner = get_player_ptr(searcher->owner_id, true);
      if (!owner || c->get_align() != ALIGN_CUSTOM || creature_scripts.monster_will_attack(m, owner) == 0) return false;
    } else if (hostility == 1) {
      Player* owner = m->owner_id >= 0 && m->owner_id < FIRST_SENTIENT_ID ? get_player_ptr(m->owner_id, true) : nullptr;
      if (!owner || creature_scripts.monster_will_attack(searcher, owner) == 0) return false;
    } else {
      return false;
    }
    // The scripts asked may have removed the creature.
    Sentient* still = get_sent_ptr(id);
    return still && still->is_visible() && id != searcher_id;
  }
  return false;
}

inline bool SentSearch::empty_in_kept_map(int x, int y) const {
  return kept_map_ && kept_map_->get_sent_id_at(x, y) < 0;
}

bool SentSearch::visit(int x, int y, int cx, int cy, int level, int radius, int& found) {
  if (mode == SEARCH_HOUSE_CELL) {
    if (!view_services.can_use_house_item(player_slot, cx, cy)) return false;
    found = 1;
    return true;
  }
  // Looked up at each cell: the scripts a match asks may unload the level. A search by
  // alignment asks none, and keeps the level it found first.
  const SMap* map = kept_map_ ? kept_map_ : get_loaded_map(level);
  if (!map) return true;
  const int id = map->get_sent_id_at(cx, cy);
  if (id < 0 || !matches(get_sent_ptr(id))) return false;
  if (!kept_map_) map = get_loaded_map(level);
  if (!map || !map->can_see_with_LOS(x, y, cx, cy, radius + SIGHT_MARGIN, false)) return false;
  found = id;
  return true;
}

bool SentSearch::walk_rings(int x, int y, int first, int last, int level, int radius, int& found) {
  for (int j = first; j <= last && found < 0; ++j) {
    walk_ring(x, y, j, [&](int cx, int cy) {
      return !empty_in_kept_map(cx, cy) && visit(x, y, cx, cy, level, radius, found);
    });
    if (!get_loaded_map(level)) return false;
  }
  return true;
}

int SentSearch::find_in_rings_cell_by_cell(int x, int y, int level, int radius) {
  kept_map_ = mode == SEARCH_BY_ALIGNMENT ? get_loaded_map(level) : nullptr;
  if (!get_loaded_map(level)) return -1;
  radius = std::clamp(radius, 0, MAX_RING);
  if (far_off(x, y)) return -1;
  int found = -1;
  walk_rings(x, y, 1, radius, level, radius, found);
  return found;
}

int SentSearch::find_in_rings(int x, int y, int level, int radius) {
  if (mode == SEARCH_HOUSE_CELL || walk_every_cell) return find_in_rings_cell_by_cell(x, y, level, radius);
  kept_map_ = mode == SEARCH_BY_ALIGNMENT ? get_loaded_map(level) : nullptr;
  if (!get_loaded_map(level)) return -1;
  radius = std::clamp(radius, 0, MAX_RING);
  if (far_off(x, y)) return -1;
  // The nearest rings are walked cell by cell: a find beside the centre ends the search
  // before the lists of the blocks around are read.
  int found = -1;
  const int walked = std::min(radius, WALKED_RINGS);
  for (int j = 1; j <= walked && found < 0; ++j) {
    walk_ring(x, y, j, [&](int cx, int cy) {
      return !empty_in_kept_map(cx, cy) && visit(x, y, cx, cy, level, radius, found);
    });
    if (!get_loaded_map(level)) return found;
  }
  if (found >= 0 || walked == radius) return found;
  // Where the blocks around hold many creatures, reading their lists costs more than
  // walking the cells: the walk goes on, ring by ring, as before.
  const SMap* around = get_loaded_map(level);
  const int64_t side = 2 * int64_t{radius} + 1, walked_side = 2 * int64_t{walked} + 1;
  if (int64_t{around->occupied_in_blocks(x - radius, y - radius, x + radius, y + radius)} * LISTED_CELL_COST >=
      side * side - walked_side * walked_side) {
    walk_rings(x, y, walked + 1, radius, level, radius, found);
    return found;
  }
  // Beyond them only an occupied cell can hold a match: those of a box, sorted into rings
  // by a count, each ring put in the walk's order only when the search reaches it. The box
  // doubles from stage to stage, so that a find a few rings out costs what stands within
  // about twice its distance. The scripts a match asks may start another search: each
  // depth has its own lists.
  thread_local std::vector<RingLists> scratch;
  thread_local size_t depth = 0;
  if (scratch.size() <= depth) scratch.resize(depth + 1);
  RingLists lists = std::move(scratch[depth]);
  ++depth;
  for (int inner = walked; inner < radius && found < 0;) {
    const SMap* map = get_loaded_map(level);
    if (!map) break;
    const int outer = std::min(radius, 2 * inner);
    lists.gather(*map, x, y, outer, inner);
    bool ended = false;
    for (int j = inner + 1; j <= outer && !ended; ++j) {
      const auto begin = lists.by_ring.begin() + lists.ring_start[static_cast<size_t>(j)];
      const auto end = lists.by_ring.begin() + lists.ring_start[static_cast<size_t>(j) + 1];
      std::sort(begin, end, [](const RingCell& a, const RingCell& b) { return a.place < b.place; });
      for (auto c = begin; c != end && !ended; ++c) ended = visit(x, y, c->x, c->y, level, radius, found);
    }
    if (ended) break;
    inner = outer;
  }
  --depth;
  scratch[depth] = std::move(lists);
  return found;
}

// Declared with the lookups, where the scripts and rules look for it; defined here because
// the search it runs is built on those lookups.
int find_npc(int x, int y, int level, int type, int alignment, int radius, NpcSearch search_for, int exclude_id) {
  SentSearch search;
  search.set_mode(SEARCH_BY_ALIGNMENT);
  search.type = type;
  search.alignment = alignment;
  search.any_kind = has_flag(search_for, NpcSearch::any_kind);
  search.exclude_pets = has_flag(search_for, NpcSearch::no_pets);
  search.exclude_id = exclude_id;
  return search.find_in_rings(x, y, level, radius);
}

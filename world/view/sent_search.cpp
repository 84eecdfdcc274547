// The ring search for creatures and house cells near a point.
#include "world/view/sent_search.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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

}  // namespace

bool SentSearch::matches(Sentient* c) {
  if (!c) return false;
  auto* m = c->id >= MAX_PLAYERS ? static_cast<Monster*>(c) : nullptr;
  if (mode == SEARCH_BY_ALIGNMENT) {
    if (!any_kind) {
      if (c->get_align() != alignment) return false;
      if (!m || m->typ != type) return false;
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

int SentSearch::find_in_rings(int x, int y, int level, int radius) {
  if (!get_loaded_map(level)) return -1;
  radius = std::clamp(radius, 0, MAX_RING);
  // A centre this far off holds no cell of a level within any radius; the bound keeps the
  // cell arithmetic in range.
  if (std::abs(int64_t{x}) > 2 * MAX_RING || std::abs(int64_t{y}) > 2 * MAX_RING) return -1;
  int found = -1;
  for (int j = 1; j <= radius && found < 0; ++j) {
    walk_ring(x, y, j, [&](int cx, int cy) {
      if (mode == SEARCH_HOUSE_CELL) {
        if (!view_services.can_use_house_item(player_slot, cx, cy)) return false;
        found = 1;
        return true;
      }
      // Looked up at each cell: the scripts a match asks may unload the level.
      const SMap* map = get_loaded_map(level);
      if (!map) return true;
      const int id = map->get_sent_id_at(cx, cy);
      if (!matches(get_sent_ptr(id))) return false;
      map = get_loaded_map(level);
      if (!map || !map->can_see_with_LOS(x, y, cx, cy, radius + SIGHT_MARGIN, false)) return false;
      found = id;
      return true;
    });
    if (!get_loaded_map(level)) break;
  }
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

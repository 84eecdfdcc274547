// The maintenance pass of a loaded level: what players opened closes again after the
// relock time, items lying on the ground age and vanish, and some cells grow ore.
#include <cstdint>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int TILE_ORE_GROUND = 52;  // grows ore of material 5 under what lies there
constexpr int ORE_GROUND_MATERIAL = 5;

// Whether the feature closes again now that it has stood open for the relock time.
bool relocks(const MapFeature& f, int64_t relock_time, bool players_here) {
  if (f.val != 0 || int64_t{f.act_time} + relock_time >= game_time) return false;
  switch (f.typ) {
    case TRIG_TRAP:
    case TRIG_BARRIER:
    case TRIG_STEP_SCRIPT:
    case FEATURE_SECRET_DOOR: return true;
    case TRIG_LOCK: return !players_here;  // a lock a player stands by stays open for him
    case TRIG_LOCK_NOPICK: return f.dest_x == 0;
    default: return false;
  }
}

// The material of new ore from a draw of 0..99, and how much of it there is.
int ore_material(int r, bool mountain, int& qty) {
  if (r >= 93) return mountain ? 12 : 0;
  if (r >= 84) return 6;
  if (r >= 79) return mountain ? 8 : 7;
  if (r >= 69) return 3;
  qty = int_rand(10) + 10;
  return 0;
}

}  // namespace

void SMap::relock_and_decay() {
  if (temporary || instance) return;
  const int64_t relock_time = server_config.get_int("relock_time");
  const int64_t decay_time = server_config.get_int("decay_time");
  const bool fast_decay = server_config.get_int("fast_decay") != 0;
  const bool players_here = players_on_level(level) > 0;
  if (players_here || portal_count > 0) last_used = game_time;
  const Item ore_ground = make_code(BASE_ORE, ORE_GROUND_MATERIAL, 0, 0);

  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      MapFeature* f = features.at(x, y);
      if (f && relocks(*f, relock_time, players_here)) f->val = 1;

      MapItem* top = piles.at(x, y);
      const bool hook = f && f->typ == FEATURE_HOOK;
      if (decay_time > 0 && top && !top->furniture && (!hook || get_base_code(top->code) == BASE_PET_FIGURINE) &&
          top->time_added > 0 && top->time_added + decay_time < game_time) {
        if (top->owner.empty() || is_no_drop(top->code) || fast_decay) {
          removeitm(x, y, nullptr, nullptr, nullptr);
        } else {
          // One more period as an ownerless item, for anybody to take.
          top->owner.clear();
          top->time_added = game_time;
          pile_changed(x, y);
        }
        top = piles.at(x, y);
      }

      if (top && get_base_code(top->code) == BASE_DRY_FOUNTAIN && int_rand(7) == 1)
        set_item_code(x, y, make_code(BASE_FOUNTAIN, get_material(top->code), 0, 0));

      const int tile = tile_grid[x][y];
      if (ore_spawners && (tile == TILE_MOUNTAIN || tile == TILE_FOREST) && int_rand(7) == 1 && !f) {
        if (!top) {
          const int r = int_rand(100);
          int qty = int_rand(7) + 7;
          const int material = ore_material(r, tile == TILE_MOUNTAIN, qty);
          add_item(x, y, qty, make_code(BASE_ORE, material, 1, 0), true, 0, "");
        } else if (int_rand(100) < 66 && get_base_code(top->code) == BASE_ORE) {
          // Only the ore goes; what players dropped there stays.
          removeitm(x, y, nullptr, nullptr, nullptr);
        }
      }

      if (tile == TILE_ORE_GROUND && int_rand(100) < 50 && !f && !search_pile(x, y, ore_ground, false))
        add_item_to_pile_bottom(x, y, int_rand(11) + 10, ore_ground, true, 0);
    }
}

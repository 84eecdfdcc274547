// One step of a monster on its level.
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/levels/creature_level.h"
#include "world/levels/square_sharing.h"

namespace {

// Piles whose top item has this base code are never entered.

}  // namespace

bool Monster::may_enter(CreatureLevel& level, int tx, int ty) const {
  return level.get_sent_id_at(tx, ty) == id || level.notblocked(tx, ty, mover());
}

int Monster::move_dir(int dir, CreatureLevel* level) {
  if (!level) return MOVE_BLOCKED;
  int tx = x, ty = y;
  if (dir >= DIR_NORTH && dir <= DIR_NORTHWEST) step_in_direction(dir, tx, ty);
  if (!level->on_level(tx, ty)) {
    if (!level->is_continent()) return MOVE_BLOCKED;
    // Beyond the north or south edge the square stays off the level and fails below.
    level->wrap_x(tx);
  }

  if (pet) {
    Sentient* owner = get_sent_ptr(owner_id);
    if (owner && owner->map_level == map_level && action != MA_FOLLOW_OWNER && pet_state == PS_GUARDING &&
        chebyshev_distance(tx, ty, owner->x, owner->y) > leash)
      return MOVE_BEYOND_LEASH;
  }

  const Item top = level->get_item_code(tx, ty);
  if (tx == x && ty == y) return MOVE_BLOCKED;
  if (level->feature_blocking_sent(tx, ty, pet)) return MOVE_FEATURE_BLOCKS;
  if (has_visited(tx, ty)) return MOVE_VISITED;
  if (!may_enter(*level, tx, ty)) return MOVE_BLOCKED;
  if (large && (!may_enter(*level, tx + 1, ty) || !may_enter(*level, tx, ty + 1) ||
                !may_enter(*level, tx + 1, ty + 1)))
    return MOVE_BLOCKED;
  // Pets do not step on cursed items.
  if (pet && top.intVal() != -1 && is_cursed(top)) return MOVE_BLOCKED;
  if (get_base_code(top) == BASE_CHEST) return MOVE_BLOCKED;
  if (level->is_lava(tx, ty) && !flying && !lava_walk && !level->is_lava(x, y)) return MOVE_BLOCKED;

  leave_square(*this, *level, map_level);
  mov_to(tx, ty);
  if (hp > 0) level->set_sent_data(tx, ty, id, code, this);
  direction = static_cast<short>(dir);
  return MOVE_DONE;
}

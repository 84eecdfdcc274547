/*
 * Unloads levels and instances left unused. level_upkeep_step visits one table slot per call,
 * while the other two functions sweep the slots from FIRST_INSTANCE_LEVEL up. They share
 * last_used: keep_instances_alive must run before unload_idle_instances for its refresh to count
 * in that round.
 */
#include "server/level_upkeep.h"

#include <vector>

#include "common/utils.h"
#include "server/mapsets.h"
#include "services/players_online.h"
#include "services/server_levels.h"
#include "world/levels/level_life.h"
#include "world/levels/level_table.h"

int unload_cursor = 0;

namespace {

// Minutes of game_time without use after which a level or an instance goes.
constexpr int LEVEL_IDLE_MINUTES = 5;
constexpr int INSTANCE_IDLE_MINUTES = 10;

LevelLife* loaded_life(ServerLevels& table, int n) { return table.map(n) ? table.life(n) : nullptr; }

LevelLife* loaded_instance(ServerLevels& table, int n) {
  LevelLife* life = loaded_life(table, n);
  return life && life->instance ? life : nullptr;
}

}  // namespace

void level_upkeep_step() {
  ServerLevels& table = server_levels();
  if (unload_cursor < 0 || unload_cursor >= table.count()) unload_cursor = 0;
  const int n = unload_cursor;
  if (LevelLife* life = loaded_life(table, n)) {
    life->relock_and_decay();
    table.refresh_views(n);
    // An unload_t of 0 means no deadline. A deadline that has passed is tested first, so it
    // applies even to a never_unload level.
    if (life->unload_t > 0 && game_time >= life->unload_t) {
      table.unload_temp(n);
    } else if (game_time >= life->last_used + LEVEL_IDLE_MINUTES && !life->never_unload) {
      table.unload(n, 0);
    }
  }
  if (++unload_cursor >= table.count()) unload_cursor = 0;
}

void keep_instances_alive() {
  ServerLevels& table = server_levels();
  std::vector<int> players;
  for (int i = FIRST_INSTANCE_LEVEL; i < table.count(); ++i) {
    LevelLife* life = loaded_instance(table, i);
    if (!life) continue;
    if (get_players_on_level(i, players) > 0) {
      // One occupied instance refreshes the loaded instances of its mapset with the same owner, so
      // empty neighbours stay too.
      for (int j = FIRST_INSTANCE_LEVEL; j < table.count(); ++j) {
        LevelLife* other = loaded_instance(table, j);
        if (other && same_mapset(life->instance_level, other->instance_level) &&
            other->map_owner == life->map_owner)
          other->last_used = game_time;
      }
    }
    // Outside the player test: even an empty instance keeps its parent fresh while it is loaded.
    if (life->parent_level >= 0) {
      if (LevelLife* parent = loaded_life(table, life->parent_level)) parent->last_used = game_time;
    }
  }
}

void unload_idle_instances() {
  ServerLevels& table = server_levels();
  for (int i = FIRST_INSTANCE_LEVEL; i < table.count(); ++i) {
    LevelLife* life = loaded_instance(table, i);
    // Last used at minute 100, an instance goes at 110; aggressive_unloading skips that wait.
    if (life && (life->aggressive_unloading || game_time >= life->last_used + INSTANCE_IDLE_MINUTES))
      table.unload(i, 1);
  }
}

// The levels players return to: their bind level (or the configured one), the town a
// portal scroll leads to, and the reset level. A level that cannot be loaded never stops
// the server: the player is sent to a level that is loaded instead.
#include <optional>

#include "common/config.h"
#include "common/log.h"
#include "world/creatures/player.h"
#include "world/levels/level_orders.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/standing_room.h"

namespace {

// Level n lies in the table and is loaded, or loads fully now.
bool loaded_or_loads(int n) { return n >= 0 && n < num_levels && (get_loaded_map(n) || load_map(n, true, -1) == 0); }

// A level that is loaded: the lowest-numbered one, else level 0 loaded now. -1 when there
// is none at all.
int any_loaded_level() {
  for (int n = 0; n < num_levels; ++n)
    if (get_loaded_map(n)) return n;
  return loaded_or_loads(0) ? 0 : -1;
}

}  // namespace

int get_bind_level(int player, bool town_portal) {
  Player* p = player >= 0 && player < MAX_PLAYERS ? &player_table[player] : nullptr;
  int level = server_config.get_int("default_bind_level");
  if (p && p->is_vampyric()) level = server_config.get_int("default_vampire_bind_level");
  if (town_portal) level = server_config.get_int("default_tp_level");
  if (level < 0) level = 0;
  if (p && loaded_or_loads(p->bind_level)) return p->bind_level;
  if (loaded_or_loads(level)) return level;
  const int fallback = any_loaded_level();
  writelog("bind level %d cannot be loaded: level %d used instead", level, fallback);
  return fallback;
}

int reset_player(int player) {
  int level = server_config.get_int("reset_level");
  if (!loaded_or_loads(level)) {
    writelog("Failed to load map %d on the fly in reset_player", level);
    level = any_loaded_level();
  }
  const SMap* map = get_loaded_map(level);
  if (!map) return 1;
  int x = 0, y = 0;
  if (map->find_bind_point(x, y, 0) != 0) {
    // No bind point: the square nearest the level's start position that he can stand on;
    // with none, no square at all, which his arrival settles as for any square off the level.
    map->find_start_position(x, y, -1, 0);
    const std::optional<Point> square =
        player >= 0 && player < MAX_PLAYERS ? standing_square(*map, player_table[player], x, y) : std::nullopt;
    x = square ? square->x : -1;
    y = square ? square->y : -1;
  }
  return order_player_to(player, x, y, level);
}

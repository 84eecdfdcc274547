#include "social/dm_square.h"

#include "services/players_online.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

DmSquare dm_square(int id) {
  DmSquare sq;
  sq.player = in_game_player(id);
  if (!sq.player) return sq;
  sq.x = sq.player->x;
  sq.y = sq.player->y;
  sq.level = sq.player->map_level;
  sq.map = get_loaded_map(sq.level);
  return sq;
}

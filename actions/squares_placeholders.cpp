// PLACEHOLDERS until the squares' effects exist (see squares.h): a move puts the player on
// the square and nothing more; looking and right-clicking do nothing.
#include "actions/squares.h"

#include "common/net/socket.h"
#include "common/utils.h"
#include "server/players_online.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

// The move alone: off the square he leaves, onto the new one, facing the way he went.
int do_terrain_effects(int slot, int x, int y, int level, bool) {
  Player* p = in_game_player(slot);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map || !map->on_map(x, y)) return 1;
  if (SMap* left = get_loaded_map(level >= 0 ? level : p->map_level)) left->remove_sent_data(p);
  const int old_x = p->x, old_y = p->y;
  p->mov_to(x, y);
  if (p->get_health(HN_PASSENGER) == 0) map->set_sent_data(x, y, p->id, p->code, p);
  const int dir = get_direction(old_x, old_y, x, y);
  if (dir != DIR_NONE && (p->map_level != 0 || level < 0)) p->direction = static_cast<short>(dir);
  return 0;
}

int send_player_to_xy(int slot, int x, int y, bool skip_features) {
  const int rc = do_terrain_effects(slot, x, y, -1, skip_features);
  if (rc > 0) return rc;
  Player& p = player_table[slot];
  net.sckSend(slot, "m -1 %d %d %d %hd", p.x, p.y, p.map_level, p.direction);
  p.cooloffs[CO_MOVEMENT] = 3;
  return rc;
}

void look_at_square(const std::string&, int) {}
void right_click_action(int, int, int, int, bool, bool) {}

// PLACEHOLDERS until the player actions exist (see player_actions.h).
#include "server/player_actions.h"

#include "common/net/socket.h"
#include "common/utils.h"
#include "server/players_online.h"
#include "server/server_state.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

void give_item(int slot, const Item& item, int quantity, int) {
  if (slot >= 0 && slot < MAX_PLAYERS) player_inventories[slot].add(item, quantity);
}

void give_trade_items(int from, int to, int) {
  if (from < 0 || from >= MAX_PLAYERS || to < 0 || to >= MAX_PLAYERS) return;
  for (const item_list_node* node = trade_baskets[from].head; node; node = node->next)
    player_inventories[to].add(node->item, node->quantity);
  // Emptied after the walk, which still needs the nodes; left full, the basket could be given a
  // second time.
  trade_baskets[from].clear();
}

// The move alone: off the square he leaves, onto the new one, facing the way he went.
int do_terrain_effects(int slot, int x, int y, int level, bool) {
  Player* p = in_game_player(slot);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  // Nothing has been changed yet, so a refused move leaves the player where he was. The target
  // square is on his own level; `level` only tells which map he leaves.
  if (!map || !map->on_map(x, y)) return 1;
  // Done before mov_to, while the player still holds his old square.
  if (SMap* left = get_loaded_map(level >= 0 ? level : p->map_level)) left->remove_sent_data(p);
  const int old_x = p->x, old_y = p->y;
  p->mov_to(x, y);
  // A passenger moves too but is not recorded on the new square.
  if (p->get_health(HN_PASSENGER) == 0) map->set_sent_data(x, y, p->id, p->code, p);
  const int dir = get_direction(old_x, old_y, x, y);
  // On level 0 he turns only when `level` is negative; with 0 or more passed he keeps his old
  // facing there.
  if (dir != DIR_NONE && (p->map_level != 0 || level < 0)) p->direction = static_cast<short>(dir);
  return 0;
}

int send_player_to_xy(int slot, int x, int y, bool skip_features) {
  const int rc = do_terrain_effects(slot, x, y, -1, skip_features);
  // When the move was refused nothing is sent and the cooloff stays as it was.
  if (rc > 0) return rc;
  Player& p = player_table[slot];
  net.sckSend(slot, "m -1 %d %d %d %hd", p.x, p.y, p.map_level, p.direction);
  p.cooloffs[CO_MOVEMENT] = 3;
  return rc;
}

void check_inventory_checksums(int, uint32_t, uint32_t) {}
void send_inventory(int, bool, bool) {}
void pick_up_items(int, const std::string&) {}
bool pick_up_at(int, int, int, int, bool) { return false; }
void take_item(int, const std::string&) {}
void hide_in_shadows(int, const std::string&) {}
void rearrange_inventory(int, const std::string&) {}
void open_chest(const std::string&, int) {}
void look_at_square(const std::string&, int) {}
void right_click_action(int, int, int, int, bool, bool) {}
// 1 keeps the use from counting as the player's turn, which 0 would do.
int usedir(int, const std::string&) { return 1; }

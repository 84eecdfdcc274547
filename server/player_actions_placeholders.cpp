// PLACEHOLDERS until the player actions exist (see player_actions.h).
#include "server/player_actions.h"

#include "server/server_state.h"
#include "world/creatures/player.h"

void give_item(int slot, const Item& item, int quantity, int) {
  if (slot >= 0 && slot < MAX_PLAYERS) player_inventories[slot].add(item, quantity);
}

void give_trade_items(int from, int to, int) {
  if (from < 0 || from >= MAX_PLAYERS || to < 0 || to >= MAX_PLAYERS) return;
  for (const item_list_node* node = trade_baskets[from].head; node; node = node->next)
    player_inventories[to].add(node->item, node->quantity);
  trade_baskets[from].clear();
}

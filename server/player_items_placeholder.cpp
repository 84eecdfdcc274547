// PLACEHOLDER until the inventory rules exist (see player_items.h).
#include "server/player_items.h"

#include "world/creatures/player.h"

void give_item(int slot, const Item& item, int qty, bool) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  player_inventories[slot].add(item, qty);
}

// PLACEHOLDERS until the player actions exist (see player_actions_used.h).
#include "rules/player_actions_used.h"

#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

void remove_item(int slot, const Item& item, int quantity) {
  if (get_player_ptr(slot, true) && quantity > 0) player_inventories[slot].remove(item, quantity);
}
void queue_spell_cast(int, const std::string&) {}
void recover_ammo(Sentient*) {}

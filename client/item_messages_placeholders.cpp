// Stand-ins for readying items and the item lists, until they are built: readying changes
// nothing and every list is empty, so keys that open a list answer as for an empty one.
// Counting readied copies already works, so that drops of readied items are sent right.
#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/local_player.h"

void ready_item(const Item&) {}

int construct_item_list(ItemList&, int) { return 0; }
int construct_item_list_sorted_weight(ItemList&, int) { return 0; }
int construct_ready_list(ItemList&) { return 0; }
int construct_ability_list(ItemList&) { return 0; }

int count_readied(const Item& item) {
  const Item* slots[] = {&me.weapon, &me.shield, &me.armour, &me.hat,    &me.gloves, &me.trousers,
                         &me.boots,  &me.amulet, &me.belt,   &me.ring1, &me.ring2};
  if (!item.isValid()) return 0;
  int n = 0;
  for (const Item* slot : slots) n += *slot == item ? 1 : 0;
  return n;
}

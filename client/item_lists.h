#pragma once
// The lists the side panel shows, built into a list (usually selection_list) from the
// inventory, the merchants' stock and the known spells; each answers its number of
// entries.
#include <string>

#include "common/items/item.h"

class ItemList;

// Inventory lists: mode 0 every carried item, 1 drinkables, 2 readables, 3 food, 4 the
// bank, 5 usables. The sorted form puts the heaviest entries first.
int construct_item_list(ItemList& list, int mode);
int construct_item_list_sorted_weight(ItemList& list, int mode);
int construct_ready_list(ItemList& list);
int construct_ability_list(ItemList& list);

enum ItemListMode { LIST_ALL = 0, LIST_DRINKABLE = 1, LIST_READABLE = 2, LIST_FOOD = 3, LIST_BANK = 4, LIST_USABLE = 5 };

// The equipment slots (weapon, offhand, armour, hat, gloves, trousers, boots, amulet,
// belt, both rings) of the local player that hold the item.
int count_readied(const Item& item);

// Every entry of selection_list takes the total quantity of equal items in the inventory.
void refresh_list_quantities();
// Hides the entries that do not match a one-letter filter (a letter without a filter shows
// everything); 0.
int filter_item_list(ItemList& list, char letter);
// Hides the entries whose name does not contain the search text after its opening '/'
// (case ignored); in the ability list (select mode 6) the names are the spells'.
void search_item_list(ItemList& list, const std::string& text, int select_mode);

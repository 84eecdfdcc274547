#pragma once
// Random items of a kind from a player's inventory, for scripts, weighted by quantity.
// They only choose; taking the item is the script's business.
#include <cstdint>

#include "common/items/item.h"

// A piece of food he carries (not banked, not named); the item of code 0 when none or
// when id is no slot in the game.
Item get_random_food(int id);
// A blessed card he carries (not banked); the item of code 0 when none.
Item get_random_blessed_card(int id);

// The inventory entries the picks have looked at (both passes of each): the work a pick
// costs, which grows with his stacks and never with their quantities; counted for tests.
extern uint64_t random_pick_entries_walked;

#pragma once
// Eating: food and corpses a player uses on himself. Whether an ordinary food is eaten at
// all is the "eat_food" script's answer; corpses, raw meat, cursed and toxic food follow
// rules of their own.
#include "common/items/item.h"

// The player of the slot eats one of the food; USE_NO_TURN when he cannot eat now (not
// alive, choking, sick), else USE_TAKES_TURN. What he ate is used up (quietly), except by
// a dungeon master.
int eat_food(int slot, const Item& food);

#pragma once
// Offering an item to a creature next to the player: his own pet is dressed with jewellery
// or a belt, or fed; a wild creature that takes the offering may settle down or become his
// pet. Scripts call it under the same name.
#include "common/items/item.h"

class Sentient;

// The player of the slot offers one of the item to the creature (null: none there).
void feed_or_tame(int slot, Sentient* target, const Item& item);

#pragma once
// Scrolls and books players read.
#include "common/items/item.h"

// Changes the player's look to the one the avatar scroll holds; true when the scroll's
// keep bit (modifier bit 4) is set.
bool apply_avatar_scroll(int id, const Item& scroll);

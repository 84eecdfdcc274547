#pragma once
// The trade lists' modes (BUY, SELL, GETLIST): trade_mode_key (mode_handlers.h) reads the
// pass's key, lets the side-panel list choose, and hands the choice on here.
#include "common/items/item.h"

// One pick from the trade list: `chosen` is what the list gave for the pass's key (the
// Item -1: the player is done). The key itself still says how many (Shift, Tab).
void trade_pick(int mode, const Item& chosen);

#pragma once
// The requests of the player's actions, each one line to the server (fire and forget: the
// server's answers correct what the client changed of its own state when it sent).
#include <cstdint>

#include "common/items/item.h"

// Picks up item n of the pile on a cell ("g"), or everything around ("G").
void request_item(int x, int y, int n);
void request_pick_up_around();
// Looks at (mode 0) or activates (mode 2) a cell.
void request_look(int x, int y, int mode);
// Talks to the being on a cell; "Stop talking to yourself!" when no being is there.
void talk(int x, int y);
// Uses an item on a cell (the flag becomes 1 for another cell than the player's own), or
// on the player himself.
void use_item_at(const Item& item, int x, int y, int flag);
void use_item_here(const Item& item);
// Makes a recipe of the last crafting list; it becomes the item that F11 makes again.
void request_make(const Item& item);
// The local player's equipment line, after readying or unreadying.
void send_arms_sync();
// The trade basket, entry by entry and closed by an empty entry; the basket is emptied.
void send_trade_list(int partner_id, int amount, bool bank, const Item& currency);
// The statistics report ("x"), every ten seconds in game.
void send_stats_report();
// Turns the player towards a cell and tells the server (nothing for the own cell).
void face_cell(int x, int y);

// What a cell offers to pick up: 1 an item lies first there, 2 a static item of the
// level, 0 nothing.
int get_item(int x, int y);
// Opens the whole-level map view.
void view_map();
// The side list's highlighted entry (an unidentified one as its plain look), or the
// empty item when no list is shown.
Item get_highlighted_item();

// Milliseconds since the player's last step (sent with attacks and casts).
int64_t ms_since_last_move();

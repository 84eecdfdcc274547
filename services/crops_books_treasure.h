#pragma once
// Three services of the ground and of what lies on it: harvesting a player's own plant,
// the text of a book, and a treasure chest buried where a map leads.
#include "common/items/item.h"

// Harvests the plant at (x, y, level) for the player; `tool` is set when a harvesting tool
// is used (0 from a right click).
void harvest_crop(int slot, int x, int y, int level, bool tool);
// Sends the player the book's text in a text window ("q"), or a message that it has none.
// The text is the file "books/<base code in three hex digits>.txt" of the server's data
// folder, one line of the book a line.
void read_book(int slot, const Item& book);
// The hook buried_treasure, then a locked chest of that treasure level (1 to 16) on top of
// the pile at (x, y) of the level; nothing on a level that is not loaded.
void add_buried_treasure_chest(int x, int y, int level, int treasure_level);

#pragma once
// Hiding in the shadows ("I"), identifying and uncursing.
#include <string>

#include "common/items/item.h"

// The "I" request, handed the text after its letter and blank: 0 comes out of hiding, any
// other number tries to hide.
void hide_in_shadows(int id, const std::string& text);

// Identifies the top item of (x, y) on the player's level with the tool (the empty item:
// none is used up). 0 done (also for an item already known), 1 refused.
int identify_item(int id, const Item& tool, int x, int y);
// Identifies every unidentified item the player carries; a blessed tool also shows the
// curses (the empty item: a merchant's service, nothing used up).
void identify_all_items(int id, const Item& tool);
// Lifts the curse of the top item of (x, y) on the player's level, or with a cursed tool
// puts one on it. 0 done, 1 refused.
int uncurse_item(int id, const Item& tool, int x, int y);

class SMap;
// The top item of a square, or the empty item when nothing real lies there (no pile, a
// pseudo item, or no level).
Item real_top_item(const SMap* map, int x, int y);

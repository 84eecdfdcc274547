#pragma once
// The server's side of the client's '#' line: the client rearranges its equipment and
// tells the server the fifteen slots it wants. The line comes from outside, so each slot
// that changes is checked before it is taken; a slot that fails keeps its old item.
#include <string>

class ItemList;
class Player;

// Applies the line to the player. A slot changes only when its current item is not
// cursed (unless the player is a dungeon master), the new item is empty or fits the slot,
// has a definition, is not banked, passes the level and class requirement, and the
// inventory holds it as many times as the slots then use it. Returns the number of
// slots refused (each logged), or -1 when the line is refused as a whole.
int apply_arms_sync(Player& p, const ItemList& inventory, const std::string& line);

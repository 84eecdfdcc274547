#pragma once
// The part of a look that describes the items lying on a square.

// Describes the pile at (x, y, level) to the player, item by item from the top: what he
// may see of each, the damage per second of a weapon in his own hands, a book's text, and
// to staff each record's internal values. What lies under a chest stays hidden from
// players. False when nothing was described: no pile, or one a player cannot see (its top
// item is a pseudo item).
bool describe_pile(int slot, int x, int y, int level, bool adjacent);

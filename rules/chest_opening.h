#pragma once
// Chests: the state a chest keeps in its own code word (which the lockpicks and trap kits
// change too), opening one and looting it. A spell or an ability may force a chest open as
// a player's request does, so opening is a rule below the requests.
#include "common/items/base_codes.h"  // the chest's base code and modifier bits
#include "common/items/item.h"

class SMap;

namespace chest {

bool is_chest(const Item& item);
// The difficulty, 0 to 100, from the magic-property kind.
float difficulty(const Item& chest);
// The same chest (base, material, kind) with another modifier.
Item with_modifier(const Item& chest, int modifier);
// The skill that finds and disarms traps: the lockpicking skill under `combined_security`.
int trap_skill();
// Loots the chest or container on top at (x, y): it is taken off (a permanent one goes back
// to the bottom), and what it held spills onto the free squares around, one item staying.
// `opening`: the player opened it (so living off the land may claim what it held).
void loot(int id, SMap& map, int x, int y, bool opening);
// The player's level when (x, y) may hold a chest he reaches: he is in the game, his
// level is loaded and the square (x wrapped round a continent) is his own or a
// neighbour's. Null otherwise.
SMap* level_in_reach(int id, int& x, int& y);
// Opens the chest at (x, y) of the level: a locked one stays shut, a trapped one runs its
// trap (outside places without fights) and may stay shut; then it is looted.
void open(int id, SMap& map, int x, int y, int level);

}  // namespace chest

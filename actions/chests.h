#pragma once
// Chests: opening, inspecting, disarming, searching and looting ("S"), and the state a
// chest keeps in its own code word, which the lockpicks and trap kits change too.
#include <string>

#include "common/items/item.h"

class SMap;

// "S x y mode" on the player's own square or a neighbour: mode 0 inspects the chest there
// (then disarms or opens it) or searches the square; any other mode opens the chest.
void open_chest(const std::string& line, int id);

namespace chest {

constexpr int BASE = 264;
// Containers a search loots without any lock or trap.
constexpr int BASE_CORPSE = 266, BASE_BARREL = 304;
constexpr int BASE_TRAP_KIT = 321;
// Modifier bits. A chest whose whole modifier is 0 is permanent: looting puts it back.
constexpr int MAY_BE_TRAPPED = 1, LOCKED = 2, TRAPPED = 4, TRAP_KNOWN = 8;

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

}  // namespace chest

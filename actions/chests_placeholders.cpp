// PLACEHOLDERS until chests, locks, traps, treasure maps, digging and the crafting tools'
// menus exist (see chests.h, item_use_behaviours.h): opening a chest does nothing, and their
// items answer "M You can't use that here." and are kept, the use counting as no turn.
#include "actions/chests.h"
#include "actions/item_use_behaviours.h"

void open_chest(const std::string&, int) {}

int use_crafting_tool(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_treasure_map(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_shovel(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_lockpick(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_trap_kit(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_key(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }

// PLACEHOLDERS until the house-keeping items, the deeds, dyes and the wands of enchanting,
// disenchanting and deconstruction exist (see item_use_behaviours.h): their items answer
// "M You can't use that here." and are kept, the use counting as no turn.
#include "actions/item_use_behaviours.h"

int use_enchanting_wand(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_disenchanting_wand(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_deconstruction_wand(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_tile_remover(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_tile_item(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_merchant_deed(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_container_deed(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_banker_deed(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_dye(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_seed(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_watering(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_harvesting_tool(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_beer_keg(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_mug(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }

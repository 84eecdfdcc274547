// PLACEHOLDERS until hiding, the scrolls and books, bandages, resurrection, raising pets,
// climbing and travel exist (see hiding_identify.h, scrolls.h, item_use_behaviours.h):
// hiding and identifying do nothing, an avatar scroll changes nothing and counts as not kept, and their
// items answer "M You can't use that here." and are kept, the use counting as no turn.
#include "actions/hiding_identify.h"
#include "actions/item_use_behaviours.h"
#include "actions/scrolls.h"

void hide_in_shadows(int, const std::string&) {}
void identify_all_items(int, const Item&) {}
bool apply_avatar_scroll(int, const Item&) { return false; }

int use_bandage(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_grappling_hook(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_resurrection_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_spell_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_pet_spell_book(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_town_portal_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_release_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_pet_raising_item(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_uncurse_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_identify_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_remove_curse_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_identify_all_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_avatar_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_skill_transfer_scroll(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_dungeon_rune(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }
int use_book(const ItemUse& use) { return cannot_use_here(use.id, USE_NO_TURN); }

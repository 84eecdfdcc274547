#pragma once
// The built-in behaviours of item use, one per row of the table that usedir walks once the
// request has passed its checks and no script took the item (item_use_table.cpp). Each
// answers usedir's result: USE_TAKES_TURN or USE_NO_TURN.
#include "common/items/item.h"

constexpr int USE_TAKES_TURN = 0;
constexpr int USE_NO_TURN = 1;

// One use of an item that passed the checks.
struct ItemUse {
  int id = -1;        // the player's slot
  Item item;          // as he holds it
  int base = 0;       // its base code
  int x = 0, y = 0;   // the square used on, on the player's level (x wrapped on a continent)
  int level = 0;
  bool on_target = false;  // the target flag: used on that square and what is there
  int target_id = -1;      // the creature used on: himself without the target flag; -1 none
};

// Walks the table: the first row whose condition holds handles the use.
int use_built_in(const ItemUse& use);

// The answer of an item that does nothing here; its result.
int cannot_use_here(int id, int result);

// --- rows of this subject ---
// Food on himself is eaten (eating.h), on another square offered (feeding_taming.h).
int use_food(const ItemUse& use);
// A weapon or shield on his own square is readied (readying_arms.h).
int use_weapon(const ItemUse& use);
int use_shield(const ItemUse& use);
// Anything else: nothing on his own square; on another square an arm dipped into an
// enhancing potion there, or else offered to the creature there.
int use_on_own_square(const ItemUse& use);
int use_on_other_square(const ItemUse& use);

// --- rows of other subjects: bandages, resurrection and pets raised (healing_items.cpp),
// climbing and travel (travel_items.cpp), scrolls and books (scrolls.cpp), crafting tools
// (crafting_tools.cpp), treasure maps and the shovel (treasure_digging.cpp), lockpicks,
// trap kits and keys (locks_traps.cpp), and the houses and workshops (house_keeping.cpp,
// deeds_dyes.cpp, workshop_wands.cpp; houses_workshops.h) ---
int use_enchanting_wand(const ItemUse& use);
int use_disenchanting_wand(const ItemUse& use);
int use_deconstruction_wand(const ItemUse& use);
int use_crafting_tool(const ItemUse& use);
int use_tile_remover(const ItemUse& use);
int use_treasure_map(const ItemUse& use);
int use_shovel(const ItemUse& use);
int use_bandage(const ItemUse& use);
int use_grappling_hook(const ItemUse& use);
int use_resurrection_scroll(const ItemUse& use);
int use_spell_scroll(const ItemUse& use);  // spell scrolls and spellbooks
int use_pet_spell_book(const ItemUse& use);
int use_town_portal_scroll(const ItemUse& use);
int use_release_scroll(const ItemUse& use);  // takes off cursed items
int use_pet_raising_item(const ItemUse& use);
int use_tile_item(const ItemUse& use);
int use_uncurse_scroll(const ItemUse& use);
int use_identify_scroll(const ItemUse& use);
int use_merchant_deed(const ItemUse& use);
int use_container_deed(const ItemUse& use);
int use_banker_deed(const ItemUse& use);
int use_remove_curse_scroll(const ItemUse& use);  // every item
int use_identify_all_scroll(const ItemUse& use);
int use_avatar_scroll(const ItemUse& use);
int use_dye(const ItemUse& use);
int use_seed(const ItemUse& use);  // seeds and spores
int use_watering(const ItemUse& use);
int use_harvesting_tool(const ItemUse& use);  // only where a plant stands
int use_beer_keg(const ItemUse& use);
int use_mug(const ItemUse& use);
int use_skill_transfer_scroll(const ItemUse& use);
int use_dungeon_rune(const ItemUse& use);
int use_book(const ItemUse& use);
int use_lockpick(const ItemUse& use);
int use_trap_kit(const ItemUse& use);
int use_key(const ItemUse& use);  // on a locked square

/*
 * Gives the item tests a small known world: a table of item definitions, an empty 20 by 20 dungeon
 * level and a plain player at (5, 5). All of that is global state, so the constructor sets it up
 * afresh and the destructor resets the player's part.
 */
#include "tests/client/item_lines_fixture.h"

#include "client/local_player.h"
#include "client/registry/timed_effects.h"
#include "world/creatures/player.h"

ItemLinesTest::ItemLinesTest() {
  // Emptied first, so only the items defined below exist.
  for (auto& def : wl.defs) def.reset();
  define(0, "NOTHING", ITEM_NOTHING);
  define(SWORD, "sword", ITEM_WEAPON).weapon_type = 'm';
  item_def_struct& great = define(GREATSWORD, "greatsword", ITEM_WEAPON);
  great.weapon_type = 'm';
  great.no_hands = 2;
  item_def_struct& bow = define(BOW, "bow", ITEM_WEAPON);
  bow.weapon_type = 'b';
  bow.no_hands = 2;
  define(SHIELD, "shield", ITEM_SHIELD);
  define(ARMOUR, "mail", ITEM_TORSO);
  define(RING, "ring", ITEM_RING);
  define(AMULET, "amulet", ITEM_AMULET);
  define(POTION, "potion", ITEM_MISC).usability = 'd';
  define(HAT, "hat", ITEM_HAT);
  define(WAND, "wand", ITEM_MISC);
  define(BOOTS, "boots", ITEM_BOOTS);
  define(MONEY, "gold", ITEM_MISC);
  cmap.set_size(20, 20, false);
  cmap.level = 1;
  cmap.type = DUNGEON;
  me.x = me.y = 5;
  me.gender = 'M';
  me.dm = false;
  me.reset_health_keep(false);
  for (bool& perk : me.perks) perk = false;
  clear_timed_effects();
  sound.observer = [this](const char* what, int which, int) {
    if (std::string(what) == "kind") sounds_.push_back(which);
  };
}

// The table owns the definition; the reference lets the caller fill in further fields.
item_def_struct& ItemLinesTest::define(int base, const std::string& name, char type) {
  wl.defs[static_cast<size_t>(base)] = std::make_unique<item_def_struct>(base, name, type);
  return *wl.defs[static_cast<size_t>(base)];
}

// Swapping empties the record, so each call returns only the sounds since the last.
std::vector<int> ItemLinesTest::sounds() {
  std::vector<int> out;
  out.swap(sounds_);
  return out;
}

ItemLinesTest::~ItemLinesTest() {
  for (bool& perk : me.perks) perk = false;
  me.reset_health_keep(false);
  for (Item& bind : me.item_binds) bind = Item();
  me.skills[0] = 0;
  me.known_spells.clear();
  clear_timed_effects();
}

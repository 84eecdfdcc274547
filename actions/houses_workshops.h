#pragma once
// What the houses and workshops offer beyond their rows of item use
// (item_use_behaviours.h): the house test of the deeds, the container's look, and the
// three wands that work on a pile next to the player.
#include <vector>

#include "common/items/item.h"

struct ItemUse;

// Whether any of the 24 squares one or two rings around (x, y) on the player's level (the
// centre not counted) is a square he may use as his house.
bool player_house_near(int slot, int x, int y);

// A blessed tile item used on a container the player owns gives it the tile as its look.
void set_container_look(const ItemUse& use);

// The wands, used on (x, y) of the player's level: enchanting matches the whole pile there
// against the enchanting recipes; disenchanting lowers or strips the top item's magic;
// deconstruction breaks the top item down into part of what made it.
void enchant(int slot, int x, int y, const Item& wand);
void disenchant(int slot, int x, int y, const Item& wand);
void deconstruct(int slot, int x, int y, const Item& wand);

// What an enchantment took from the pile, top first.
struct EnchantingIngredients {
  std::vector<Item> items;
  std::vector<int> quantities;
};
// An attempt that matched a recipe but failed: one time in 50 a strange creature comes,
// else one time in 5 the script's random item may appear (two times in three) or nothing
// does; the ingredients are lost either way. Otherwise they come back onto (x, y), owned by
// the player.
void enchanting_misfire(int slot, int x, int y, const EnchantingIngredients& taken);

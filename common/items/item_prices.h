#pragma once
// What items are worth and items drawn at random. The methods are members of ItemData
// (get_price, get_buy_price, get_sell_price, get_rand_weapon_armour, get_rand_jewellry,
// get_rand_item_by_merchant, get_rand_artifact, get_artifact_by_rarity,
// get_rand_spell_off_item) and live in item_prices.cpp.
#include "common/items/item_data.h"

// Every random pick gives up after this many draws.
inline constexpr int RANDOM_ITEM_DRAWS = 1000;

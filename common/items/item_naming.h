#pragma once
// Display names of items: the naming methods themselves are members of ItemData
// (get_name, get_short_name, get_article, make_tile_name, get_material_name,
// get_short_material_name, get_super_material_name, get_short_super_material_name,
// get_item_mob_name, get_full_name, get_med_name, get_blueprint_name) and live in
// item_naming.cpp; this header holds the fixed word tables they use.
#include <string_view>

#include "common/items/item_data.h"

// Indexed by the modifier of an item whose magic property gives or inflicts a status.
inline constexpr int NUM_STATUS_NAMES = 63;
inline constexpr std::string_view status_names[NUM_STATUS_NAMES] = {
    "poison",          "sleep",           "blindness",      "charm",
    "paralysis",       "confusion",       "invisibility",   "polymorph",
    "meditation",      "disease",         "floatation",     "hexation",
    "hallucination",   "hiding",          "criminal",       "peering",
    "bad breath",      "asphyxiation",    "slowing",        "lycanthropy",
    "werewolf",        "cleavage",        "xray vision",    "speed",
    "res sickness",    "rage",            "jailed",         "gagged",
    "in stocks",       "sickness",        "truesight",      "protection",
    "disarmament",     "wounding",        "quivering",      "turning",
    "bandaging",       "drunkenness",     "just been ressed", "regeneration",
    "health",          "mana",            "power",          "piloting",
    "passage",         "mountedness",     "flying",         "trading",
    "fishing",         "MR cleavage",     "trap detection", "disappearance",
    "stoneform",       "hamstringing",    "infravision",    "tipsyness",
    "sun protection",  "transparency",    "death warding",  "greening",
    "browning",        "mountainwalking", "ascendance",
};

// Indexed by the modifier of an MP_MISC item; each word carries its trailing blank.
inline constexpr std::string_view misc_prefixes[16] = {
    "",          "improved ",   "refined ",   "greater ",     "superior ", "magic ",
    "enchanted ", "",           "",           "",             "polished ", "shimmering ",
    "brilliant ", "magnificent ", "flawless ", "",
};

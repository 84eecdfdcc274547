// Item queries and token makers: the one vocabulary through which the rules
// read, test and change the bits of an Item, and build special items.
#pragma once

#include <cstdint>

#include "common/items/base_codes.h"
#include "common/items/item.h"

// The artifacts' base codes, the lesser ones from LESSER_ARTIFACT_FIRST on.
constexpr int ARTIFACT_FIRST = 0x600;
constexpr int ARTIFACT_LAST = 0x7FF;
constexpr int LESSER_ARTIFACT_FIRST = 0x700;

// Item code word flag bits.
constexpr uint32_t ITEM_BIT_CURSED = 1u << 27;
constexpr uint32_t ITEM_BIT_NODROP = 1u << 28;
constexpr uint32_t ITEM_BIT_BLESSED = 1u << 29;  // on a cursed item: the curse is hidden
constexpr uint32_t ITEM_BIT_BANK = 1u << 30;
constexpr uint32_t ITEM_BIT_UNIDENTIFIED = 1u << 31;

inline int get_base_code(const Item& item) { return static_cast<int>(item.code & 0xFFFu); }

// Bases whose modifier is 8 bits wide (bits 20-27); they are never cursed.
inline bool has_wide_modifier(int base) {
  return base == BASE_SPELL_SCROLL || base == BASE_TOKEN || base == BASE_MAP_TILE_ITEM || base == BASE_SPELLBOOK ||
         base == BASE_SPELL_LEARNING || base == BASE_BLUEPRINT;
}
// Bases whose modifier is a spell: it prices the item, names its school and colours it.
inline bool carries_spell(int base) {
  return base == BASE_SPELL_SCROLL || base == BASE_SPELLBOOK || base == BASE_SPELL_LEARNING ||
         base == BASE_PET_SPELL_BOOK;
}

// 8-bit material: ext bits 0-3 above code bits 12-15; an artifact of material
// 0 takes its definition's material (item_material.cpp, above the definitions).
int get_material(const Item& item);
inline int get_to_mod(const Item& item) { return static_cast<int>((item.code >> 16) & 0xFu); }
inline int get_modifier(const Item& item) {
  return static_cast<int>((item.code >> 20) & (has_wide_modifier(get_base_code(item)) ? 0xFFu : 0x7Fu));
}
// The map-tile number a tile item carries.
int get_tile_num(const Item& item);
// The stat a magic-property kind raises (STAT_NONE 0, STAT_STR 1, STAT_DEX 2, STAT_INTEL 3).
int mag_prop_to_stat(int kind);

inline bool is_unidentified(const Item& item) { return (item.code & ITEM_BIT_UNIDENTIFIED) != 0; }
inline bool is_cursed(const Item& item) {
  return (item.code & ITEM_BIT_CURSED) != 0 && !has_wide_modifier(get_base_code(item));
}
inline bool curse_is_hidden(const Item& item) { return (item.code & ITEM_BIT_BLESSED) != 0; }
inline bool is_blessed(const Item& item) { return (item.code & ITEM_BIT_BLESSED) != 0 && !is_cursed(item); }
// Base code within quest_item_start..quest_item_end of the shared configuration,
// read on every call so that a change applies at once.
bool is_quest_item(const Item& item);
inline bool is_no_drop(const Item& item) { return (item.code & ITEM_BIT_NODROP) != 0 || is_quest_item(item); }
inline bool is_in_bank(const Item& item) { return (item.code & ITEM_BIT_BANK) != 0; }
inline bool is_hidden(const Item& item) { return get_base_code(item) == BASE_TOKEN; }
// Base code in 1..511 or 1024..4095.
inline bool is_item_code(uint32_t code) {
  uint32_t base = code & 0xFFFu;
  return (base >= 1 && base <= 511) || base >= 1024;
}
inline bool is_item_code(const Item& item) { return is_item_code(item.code); }

uint32_t get_avatar_from_scroll(const Item& item);
// The Item a blueprint stands for.
Item blueprint_product(const Item& blueprint);

// Flag changers that work in place.
void set_as_unidentified(Item& item);
void identify(Item& item);
void set_no_drop(Item& item);
void set_blessed_bit(Item& item);
// True (and nothing done) on a cursed item; otherwise blesses it and returns false.
bool bless_item(Item& item);
bool remove_blessing(Item& item);
bool show_curse(Item& item);
void set_visible_curse(Item& item);
void set_as_cursed(Item& item);
void remove_curse(Item& item);

// Flag changers that return a changed copy.
Item put_in_bank(const Item& item);
Item remove_from_bank(const Item& item);
Item make_trap_found(const Item& item);

// Makers; each returns a new Item without a name.
Item make_code(int base, int material, int kind, int modifier);
Item make_token(int n);
Item make_start_token(int n);
Item make_kill_token(int n);
Item make_nopvp_token();
Item make_slaughter_token(int n);
Item make_saved_token();
Item make_life_token();
Item make_unbreakable_life_token();
Item make_treasure_map(int level);
Item get_scroll_from_avatar(int32_t v);

// Whether a tool breaks on this use: one use in `tool_breakage_rate` (server configuration)
// breaks it, one in three times that for bone, never for blackrock or with the rate 0 or less
// (item_material.cpp).
bool tool_broke(const Item& tool);

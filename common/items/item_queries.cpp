/*
 * Reads and rewrites the packed fields of an item. In the layout make_code writes, the code holds
 * the base in its low 12 bits, then four bits of material, four of kind and eight of modifier,
 * while ext holds the material's upper four bits. Some bases reuse these fields for tile numbers,
 * avatars or a blueprint's product. Blessings and curses share two flags: the blessed bit alone is
 * a blessing, the cursed bit alone a visible curse, and both together a hidden one.
 */
#include "common/items/item_queries.h"

#include <cstdint>

#include "common/config.h"
#include "common/utils.h"

// A member of Item, but defined here: how wide the modifier it bumps is depends on the base
// code, which these queries know and the plain item does not.
void Item::bumpModifier() { setModifier(get_modifier(*this) + 1); }

// Kind 2 with material 5 is tile 37.
int get_tile_num(const Item& item) { return get_to_mod(item) * 16 + get_material(item); }

int mag_prop_to_stat(int kind) {
  switch (kind) {
    case MP_INT_BONUS: return 3;
    case MP_STR_BONUS: return 1;
    case MP_DEX_BONUS: return 2;
    default: return 0;
  }
}

bool is_quest_item(const Item& item) {
  uint32_t base = item.code & 0xFFFu;
  return base >= common_config.get_hex("quest_item_start") && base <= common_config.get_hex("quest_item_end");
}

uint32_t get_avatar_from_scroll(const Item& item) {
  return ((item.code >> 12) & 0xFFFu) | ((item.ext & 0xFFFFFu) << 12);
}

// The blueprint's ext is the product's whole code, and 12 bits of its code are the product's ext;
// higher ext bits of a product can't be kept.
Item blueprint_product(const Item& blueprint) {
  Item product;
  product.code = blueprint.ext;
  product.ext = (blueprint.code >> 12) & 0xFFFu;
  return product;
}

void set_as_unidentified(Item& item) { item.code |= ITEM_BIT_UNIDENTIFIED; }
void identify(Item& item) { item.code &= ~ITEM_BIT_UNIDENTIFIED; }
void set_no_drop(Item& item) { item.code |= ITEM_BIT_NODROP; }
void set_blessed_bit(Item& item) { item.code |= ITEM_BIT_BLESSED; }

// Returns true when a curse stands in the way, and the item is then left unchanged.
bool bless_item(Item& item) {
  if (is_cursed(item)) return true;
  item.code |= ITEM_BIT_BLESSED;
  return false;
}

bool remove_blessing(Item& item) {
  if (!is_blessed(item)) return false;
  item.code &= ~ITEM_BIT_BLESSED;
  return true;
}

bool show_curse(Item& item) {
  if (!is_cursed(item)) return false;
  item.code &= ~ITEM_BIT_BLESSED;
  return true;
}

void set_visible_curse(Item& item) {
  // The cursed bit must be set first, because show_curse does nothing to an item that isn't
  // cursed.
  item.code |= ITEM_BIT_CURSED;
  show_curse(item);
}

void set_as_cursed(Item& item) {
  if (is_blessed(item))
    item.code &= ~ITEM_BIT_BLESSED;
  else
    item.code |= ITEM_BIT_CURSED | ITEM_BIT_BLESSED;
}

void remove_curse(Item& item) {
  // Both bits go together: clearing just the cursed one would turn a hidden curse into a blessing.
  if (is_cursed(item)) item.code &= ~(ITEM_BIT_CURSED | ITEM_BIT_BLESSED);
}

Item put_in_bank(const Item& item) {
  Item copy(item);
  copy.code |= ITEM_BIT_BANK;
  return copy;
}

Item remove_from_bank(const Item& item) {
  Item copy(item);
  copy.code &= ~ITEM_BIT_BANK;
  return copy;
}

Item make_trap_found(const Item& item) {
  Item found;
  found.code = item.code | (1u << 23);
  return found;
}

// Base 271, material 18, modifier 5 gives code 0x50210F and ext 1. The base is added unmasked, so
// one above 4095 would spill into the material.
Item make_code(int base, int material, int kind, int modifier) {
  if (material < 0) material = 0;
  if (kind < 0) kind = 0;
  Item item;
  // The modifier is written 8 bits wide: on ordinary bases a modifier of 128
  // or more lands in the curse bit, which callers rely on.
  item.code = ((static_cast<uint32_t>(modifier) & 0xFFu) << 20) +
              ((static_cast<uint32_t>(kind) & 0xFu) << 16) +
              ((static_cast<uint32_t>(material) & 0xFu) << 12) + static_cast<uint32_t>(base);
  item.ext = (static_cast<uint32_t>(material) >> 4) & 0xFu;
  return item;
}

namespace {
Item make_flagged_token(int material, int n) {
  Item token = make_code(BASE_TOKEN, material, 0, n);
  token.code |= ITEM_BIT_BLESSED;
  return token;
}
}  // namespace

// The tokens share one base and are told apart by material number.
Item make_token(int n) { return make_flagged_token(0, n); }
Item make_start_token(int n) { return make_flagged_token(1, n); }
Item make_kill_token(int n) { return make_flagged_token(2, n); }
Item make_nopvp_token() { return make_flagged_token(3, 0); }
Item make_slaughter_token(int n) { return make_flagged_token(4, n); }
Item make_saved_token() { return make_code(BASE_TOKEN, 5, 0, 0); }

Item make_life_token() {
  Item token = make_code(BASE_LIFE_TOKEN, 0, 0, 0);
  token.code |= ITEM_BIT_NODROP;
  return token;
}

Item make_unbreakable_life_token() {
  Item token = make_code(BASE_LIFE_TOKEN, 14, 0, 0);
  token.code |= ITEM_BIT_NODROP;
  return token;
}

Item make_treasure_map(int level) {
  // The cast keeps a large level from overflowing in the multiplication. At level 100 the bound is
  // 14.
  int m = level < 0 ? int_rand(12) : int_rand(static_cast<int>(static_cast<int64_t>(level) * 14 / 100));
  if (level == 100 && int_rand(5) == 1) m += int_rand(3);
  if (m > 15) m = 15;
  return make_code(BASE_TREASURE_MAP, 0, 0, m);
}

Item get_scroll_from_avatar(int32_t v) {
  Item scroll;
  // The constant's low 12 bits are base 1112, and none of its bits overlap the shifted ones.
  // get_avatar_from_scroll reverses the split: 0x12345678 is stored as 0x678 here and 0x12345 in
  // ext.
  scroll.code = ((static_cast<uint32_t>(v) & 0xFFFu) << 12) + 0x11000458u;
  scroll.ext = static_cast<uint32_t>(v >> 12);  // arithmetic shift keeps the sign
  return scroll;
}

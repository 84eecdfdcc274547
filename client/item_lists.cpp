// The lists the side panel shows, built into a list from the inventory, the merchants'
// stock or the known spells, and the filter and search that hide entries of them.
#include "client/item_lists.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <vector>

#include "client/interface_mode.h"
#include "client/item_messages.h"
#include "client/list_fill.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"

namespace {

constexpr int MAX_CIRCLE = 10;

bool carried(const Item& item) { return !is_in_bank(item); }

// Whether an inventory item belongs in an inventory list of the mode. The drinkable,
// readable, food and usable lists take only items of exactly one of those kinds.
bool in_mode(const Item& item, int mode) {
  // The bank list takes only banked items and the other modes only carried ones, so the item is
  // refused when both sides are equal, as for a carried item in LIST_BANK.
  if ((mode == LIST_BANK) == carried(item)) return false;
  if (is_hidden(item) && !me.dm) return false;
  if (mode == LIST_ALL || mode == LIST_BANK) return true;
  const char use = wl.get_usability(item);
  const bool drinkable = use == 'd', readable = use == 'r', food = wl.is_food(item), usable = use == 'y';
  // The flags add up as 0 or 1 each. Food with usability 'y' makes 2 and so appears in none of the
  // four lists, though LIST_ALL has already accepted it above.
  if (drinkable + readable + food + usable != 1) return false;
  switch (mode) {
    case LIST_DRINKABLE: return drinkable;
    case LIST_READABLE: return readable;
    case LIST_FOOD: return food;
    case LIST_USABLE: return usable;
    default: return false;
  }
}

// A list node holding a count that is not a number of items (unlimited stock is -1).
void add_with_quantity(ListFill& fill, const Item& item, int quantity, int slot) {
  // The node is added with a count of 1 and overwritten afterwards, which lets -1 through. A null
  // result means there is no node to change.
  if (item_list_node* n = fill.add(item, 1, slot, true)) n->quantity = quantity;
}

// The lists the client builds itself from its inventory or its item definitions are
// bounded by them, not by a bound of their own.
ListBound& own_list_bound() {
  static ListBound bound{INT32_MAX, "a list of the client's own"};
  return bound;
}

// Kinds 'B' and 'P' take everything, and 'Z' takes enchanted items besides those marked with its
// own letter.
bool sold_here(const Item& item, char kind) {
  if (wl.get_merch(item) == kind) return true;
  if (kind == 'B' || kind == 'P') return true;
  return kind == 'Z' && wl.is_enchanted(item);
}

std::string lower(std::string text) {
  // The cast to unsigned char is required: tolower is undefined for the negative values a plain
  // char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Case matters in the letters: 'w' is weapons, while 'W' is everything wearable. An unknown letter
// hides nothing.
bool shown_by_filter(const Item& item, char letter) {
  const char type = wl.get_type(item);
  switch (letter) {
    case 'w': return type == ITEM_WEAPON;
    case 's': return type == ITEM_SHIELD;
    case 't': return type == ITEM_TORSO;
    case 'h': return type == ITEM_HAT;
    case 'g': return type == ITEM_GLOVES;
    case 'l': return type == ITEM_TROUSERS;
    case 'b': return type == ITEM_BOOTS;
    case 'B': return type == ITEM_BELT;
    case 'r': return type == ITEM_RING;
    case 'n': return type == ITEM_AMULET;
    case 'j': return type == ITEM_AMULET || type == ITEM_RING;
    case 'a': return type == ITEM_AMMO;
    case 'W': return wl.is_wearable(item);
    case 'p': return wl.get_usability(item) == 'd';
    case 'u': return wl.get_usability(item) == 'y';
    case 'S': return wl.get_usability(item) == 'r';
    case 'f': return wl.is_food(item);
    case 'U': return is_unidentified(item);
    case 'G': return wl.get_merch(item) == 'g';
    case 'R': return wl.get_merch(item) == 'a' && wl.get_usability(item) != 'd';
    // Outside card mode every card is shown; in card mode only cards with the blessed bit are.
    case 'c': return get_base_code(item) == BASE_CARD && (!play_state.card_mode || (item.code & ITEM_BIT_BLESSED) != 0);
    default: return true;
  }
}

}  // namespace

// With from_stock the list comes from the item definitions the merchant kind deals in, otherwise
// from the carried items that kind will take. Returns the number of entries. The list must not be
// the inventory itself, since it is emptied before the inventory is read.
int construct_trade_list(ItemList& list, char kind, int from_stock, int container) {
  TraceScope ts("construct_trade_list");
  list.clear();
  if (from_stock) {
    ListFill fill(list, own_list_bound());
    for (int base = 0; base < ITEM_DEF_COUNT; ++base) {
      const Item item(base);
      if (wl.get_def(item) == nullptr || wl.get_merch(item) != kind || wl.get_price(item) <= 0) continue;
      // Stock is unlimited (-1) except for kind 'h', which offers one of each. The slot argument
      // carries the buy price here.
      add_with_quantity(fill, item, kind == 'h' ? 1 : -1, wl.get_buy_price(item));
      ts.log("added %x to trade list", base);
    }
    return list.count;
  }
  // Kind 'h' takes nothing from the player, so its list stays empty.
  if (kind == 'h') return 0;
  const QuantityIndex held(inventory);
  {
    ListFill fill(list, own_list_bound());
    for (item_list_node* n = inventory.head; n; n = n->next) {
      const Item& item = n->item;
      if (!carried(item) || get_base_code(item) == BASE_PET_FIGURINE || is_hidden(item)) continue;
      // Items that cannot be dropped are listed for kind 'B' alone.
      if (kind != 'B' && is_no_drop(item)) continue;
      // A readied item is listed only if at least two are held: a single worn ring is left out,
      // but with two held the entry appears with its node's full quantity.
      if (count_readied(item) > 0 && held.get_qty(item) < 2) continue;
      if (!sold_here(item, kind)) continue;
      // Items without a sell price are left out, unless the kind is 'B' or 'P' or a container is
      // involved.
      if (wl.get_sell_price(item) <= 0 && kind != 'B' && kind != 'P' && !container) continue;
      fill.add(item, n->quantity, 1);
      ts.log("added %s to trade list", item.str().c_str());
    }
  }
  return list.count;
}

// Finds the first carried item of the merchant's own kind that sells for nothing, or returns a
// default Item when there is none.
Item worthless_to_merchant(char kind) {
  for (const item_list_node* n = inventory.head; n; n = n->next)
    if (carried(n->item) && !is_hidden(n->item) && wl.get_merch(n->item) == kind && wl.get_sell_price(n->item) == 0)
      return n->item;
  return Item();
}

int construct_ready_list(ItemList& list) {
  TraceScope ts("construct_ready_list");
  list.clear();
  {
    ListFill fill(list, own_list_bound());
    // One walk of the inventory per type puts the entries in this order of types. An item has a
    // single type, so no node is added twice.
    for (char type : {ITEM_WEAPON, ITEM_SHIELD, ITEM_HAT, ITEM_TORSO, ITEM_GLOVES, ITEM_BELT, ITEM_TROUSERS, ITEM_BOOTS,
                      ITEM_RING, ITEM_AMULET, ITEM_AMMO}) {
      for (item_list_node* n = inventory.head; n; n = n->next)
        if (carried(n->item) && wl.get_type(n->item) == type) fill.add(n->item, n->quantity, 1);
    }
  }
  return list.count;
}

int construct_item_list(ItemList& list, int mode) {
  TraceScope ts("construct_item_list");
  list.clear();
  // Each new node becomes the tail for the next one, which keeps the inventory's order. It starts
  // null because the list has just been emptied.
  item_list_node* tail = nullptr;
  for (item_list_node* n = inventory.head; n; n = n->next)
    if (in_mode(n->item, mode)) tail = list.append_after(tail, n->item, n->quantity, 1);
  list.calc_weight();
  return list.count;
}

int construct_item_list_sorted_weight(ItemList& list, int mode) {
  TraceScope ts("construct_item_list_sorted_weight");
  list.clear();
  struct Entry {
    const item_list_node* node;
    // The weight of the whole stack, not of one item: ten items of 0.5 make 5.0 and come before a
    // single item of 4.0.
    float total;
  };
  std::vector<Entry> taken;
  for (item_list_node* n = inventory.head; n; n = n->next)
    if (in_mode(n->item, mode)) taken.push_back({n, wl.get_weight(n->item) * static_cast<float>(n->quantity)});
  // Among equal weights the later inventory node comes first.
  std::reverse(taken.begin(), taken.end());
  // The sort has to be stable, or the reversed order of equal weights would be lost.
  std::stable_sort(taken.begin(), taken.end(), [](const Entry& a, const Entry& b) { return a.total > b.total; });
  item_list_node* tail = nullptr;
  for (const Entry& e : taken) tail = list.append_after(tail, e.node->item, e.node->quantity, 1);
  list.calc_weight();
  return list.count;
}

int construct_ability_list(ItemList& list) {
  TraceScope ts("construct_ability_list");
  list.clear();
  struct Entry {
    int skill, circle, id;
  };
  std::vector<Entry> known;
  const int skills = sc.max_skills();
  // The walk ends at the first invalid id, so a valid spell after a gap in the numbers would not
  // be reached.
  for (int id = 0; spells.is_valid_id(id); ++id) {
    const int skill = spells.get_skill(id), circle = spells.get_circle(id);
    // Skill -1 is let through and sorts ahead of the real skills. Spells with a skill or circle
    // out of range are skipped even if known.
    if (skill < -1 || skill >= skills || circle < 0 || circle > MAX_CIRCLE || !me.has_spell(id)) continue;
    known.push_back({skill, circle, id});
  }
  // Orders by skill, then by circle; spells equal in both stay in the order of their ids.
  std::stable_sort(known.begin(), known.end(), [](const Entry& a, const Entry& b) {
    return a.skill != b.skill ? a.skill < b.skill : a.circle < b.circle;
  });
  {
    ListFill fill(list, own_list_bound());
    // The spell's id travels as an Item and its circle as the slot; search_item_list reads the id
    // back with intVal().
    for (const Entry& e : known) fill.add(Item(e.id), 1, e.circle, true);
  }
  return list.count;
}

void refresh_list_quantities() {
  const QuantityIndex held(inventory);
  // Only the counts change: an entry whose item is no longer held stays in the list.
  for (item_list_node* n = selection_list.head; n; n = n->next) n->quantity = held.get_qty(n->item);
}

int count_readied(const Item& item) {
  const Item* slots[] = {&me.weapon, &me.shield, &me.armour, &me.hat,    &me.gloves, &me.trousers,
                         &me.boots,  &me.amulet, &me.belt,   &me.ring1, &me.ring2};
  // Without this test an invalid item could match the empty slots and be counted as readied.
  if (!item.isValid()) return 0;
  int n = 0;
  // Each slot counts separately, so the same ring worn on both hands gives 2.
  for (const Item* slot : slots) n += *slot == item ? 1 : 0;
  return n;
}

int filter_item_list(ItemList& list, char letter) {
  // The flag is set afresh for each node, so a new filter replaces an earlier filter or search
  // instead of narrowing it. The return value is always 0.
  for (item_list_node* n = list.head; n; n = n->next) n->hidden = shown_by_filter(n->item, letter) ? 0 : 1;
  return 0;
}

void search_item_list(ItemList& list, const std::string& text, int select_mode) {
  // Everything is shown again first, so an empty text simply ends the search and also undoes a
  // filter.
  for (item_list_node* n = list.head; n; n = n->next) n->hidden = 0;
  if (text.empty()) return;
  // The first character is not part of the word: "/Ring" searches for "ring". A text of one
  // character leaves an empty word, which every name contains, so nothing is hidden.
  const std::string word = lower(text.substr(1));
  for (item_list_node* n = list.head; n; n = n->next) {
    // In an ability list the items stand for spell ids, so their names come from the spell table.
    const std::string name = select_mode == SELECT_ABILITY ? spells.get_full_spell_name(n->item.intVal(), false)
                                                           : wl.get_med_name(n->item, false);
    if (lower(name).find(word) == std::string::npos) n->hidden = 1;
  }
}

/*
 * Answers questions about the item lists of players and monsters, and rewrites items in a player's
 * list. Every query first turns an id into a list, or null when there is none, and a null list
 * ends in an empty or zero answer. The changes keep two places in step: the worn slots of the
 * Player and the list in player_inventories, both found by the same slot number.
 */
#include "world/creatures/inventory_queries.h"

#include <vector>

#include "common/items/base_codes.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

namespace {

// The inventory of a player slot in use; null otherwise.
ItemList* player_list(int id) { return get_player_ptr(id, true) ? &player_inventories[id] : nullptr; }

// The list of a player in the game (0-4) or of a monster (5 and above: ids between the
// slots and the registry's first id find no monster); null otherwise.
const ItemList* creature_list(int id) {
  if (id < 0) return nullptr;
  // An id below MAX_PLAYERS is settled here: an unused slot gives null and is not looked up as a
  // monster.
  if (id < MAX_PLAYERS) return player_list(id);
  const Monster* m = get_monster_ptr(id);
  return m ? m->inventory.get() : nullptr;
}

}  // namespace

Item get_item_basecode(int id, int base_code) {
  const ItemList* list = player_list(id);
  return list ? list->find_base_code(base_code) : Item();
}

int get_player_item_qty(int id, const Item& item) {
  const ItemList* list = creature_list(id);
  return list ? list->get_qty(item) : 0;
}

int get_item_basecode_qty(int id, int base_code, bool blessed_only) {
  TraceScope trace("get itm bc qty");
  const ItemList* list = creature_list(id);
  return list ? list->get_qty_basecode(base_code, blessed_only) : 0;
}

std::string get_mob_inv_string(Monster* m) {
  std::string out;
  if (!m || !m->inventory) return out;
  for (const item_list_node* n = m->inventory->head; n; n = n->next) {
    if (!out.empty()) out += '|';
    out += n->item.str();
    append_format(out, " x%d", n->quantity);
  }
  return out;
}

namespace {

// The first worn slot holding the old item gets the new one.
void change_worn_item(Player& p, const Item& old_item, const Item& new_item) {
  for (Item* worn : {&p.weapon, &p.shield, &p.armour, &p.hat, &p.gloves, &p.boots, &p.ring1, &p.ring2, &p.amulet,
                     &p.belt, &p.trousers}) {
    // One call changes at most one worn slot: with equal rings in ring1 and ring2, only ring1 gets
    // the new item.
    if (*worn == old_item) {
      *worn = new_item;
      break;
    }
  }
}

}  // namespace

void change_player_item_code(int slot, const Item& old_item, const Item& new_item, StackChange stack,
                             ClientUpdate update) {
  Player* p = get_player_ptr(slot, true);
  if (!p || old_item.code == 0 || new_item.code == 0 || old_item == new_item) return;
  change_worn_item(*p, old_item, new_item);
  const bool whole_stack = stack == StackChange::whole_stack;
  player_inventories[slot].change_item(old_item, new_item, whole_stack);
  // The last number tells the client how much to change: 1 for the whole stack, 0 for one unit.
  if (update == ClientUpdate::sent) net.sckSend(slot, "k %s %s %d", old_item.str().c_str(), new_item.str().c_str(), whole_stack ? 1 : 0);
}

void move_all_cards_from_inv_to_bank(int id) {
  const ItemList* list = player_list(id);
  if (!list) return;
  // The items first: each change rewrites the list being walked.
  std::vector<Item> cards;
  for (const item_list_node* n = list->head; n; n = n->next)
    if (get_base_code(n->item) == BASE_CARD && !is_in_bank(n->item)) cards.push_back(n->item);
  for (const Item& card : cards) {
    // The copy is altered while `card` keeps its listed form, because the change below finds the
    // stack by the old item.
    Item banked = card;
    remove_curse(banked);
    remove_blessing(banked);
    change_player_item_code(id, card, put_in_bank(banked), StackChange::whole_stack, ClientUpdate::sent);
  }
}

std::string get_cards_str(int id) {
  std::string out;
  const ItemList* list = player_list(id);
  if (!list) return out;
  for (const item_list_node* n = list->head; n; n = n->next) {
    if (get_base_code(n->item) != BASE_CARD || is_in_bank(n->item)) continue;
    // The bar goes before every entry but the first, so stacks of 3 and 1 read "3x A|1x B" with
    // none left over at either end.
    if (!out.empty()) out += '|';
    append_format(out, "%dx ", n->quantity);
    out += rm_us2(n->item.name);
  }
  return out;
}

void change_player_node_code(int slot, item_list_node& node, const Item& new_item) {
  Player* p = get_player_ptr(slot, true);
  if (!p || node.item.code == 0 || new_item.code == 0 || node.item == new_item) return;
  // The worn slot must be changed before the node is overwritten: node.item is passed by reference
  // as the old item, and after the assignment the search would look for the new one.
  change_worn_item(*p, node.item, new_item);
  node.item = new_item;
  player_inventories[slot].touch();
}

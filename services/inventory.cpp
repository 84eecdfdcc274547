#include "services/inventory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/events.h"
#include "services/inventory_sync.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The modifier bit of an avatar scroll that keeps it in the pack rather than applying it.
constexpr int AVATAR_SCROLL_KEPT = 16;

// The worn slots that name an inventory item; the sigils and the ammunition are not among
// them.
std::array<Item*, 11> worn_slots(Player& p) {
  return {&p.amulet, &p.belt, &p.weapon, &p.armour, &p.shield, &p.boots, &p.gloves, &p.hat, &p.trousers, &p.ring1,
          &p.ring2};
}

// What lands on the player's square when his pack cannot take it: it decays like any
// drop, and a no-drop item stays his alone. False when the square did not take it.
bool drop_at_feet(int id, Player& p, const Item& item, int quantity, bool quiet) {
  SMap* map = get_loaded_map(p.map_level);
  const std::string owner = is_no_drop(item) ? p.name : "";
  if (!map || map->add_item(p.x, p.y, quantity, item, true, game_time, owner) != 0) {
    writelog("give_item: %d of %s for %s could not be put on the ground", quantity, item.str().c_str(),
             p.name.c_str());
    return false;
  }
  if (!quiet) net.sckSend(id, "M Inventory full, %s dropped on ground!", wl.get_full_name(item).c_str());
  return true;
}

item_list_node* first_equal(const ItemList& list, const Item& item) {
  for (item_list_node* n = list.head; n; n = n->next)
    if (n->item == item) return n;
  return nullptr;
}

void give_to_monster(int id, const Item& item, int quantity) {
  Monster* m = get_monster_ptr(id);
  if (!m) return;
  if (!m->inventory) m->inventory = std::make_unique<ItemList>();
  m->inventory->add(item, quantity, 1, false);
}

// Whether the player holds the scroll in any of the forms a curse or blessing gives it.
bool holds_any_form(int id, const Item& scroll) {
  Item visible = scroll, hidden = scroll, blessed = scroll;
  set_visible_curse(visible);
  set_as_cursed(hidden);
  set_blessed_bit(blessed);
  for (const Item& form : {scroll, visible, hidden, blessed})
    if (get_player_item_qty(id, form) > 0) return true;
  return false;
}

// A scroll put into the bank (returned stock, a delivery) is stored, not read.
bool is_applied_scroll(const Item& item) {
  return get_base_code(item) == BASE_AVATAR_SCROLL && (get_modifier(item) & AVATAR_SCROLL_KEPT) == 0 &&
         !is_in_bank(item);
}

// How many of the item the player's list takes: none when it is full, what fits below the
// int range onto his stack of it.
int room_in(const ItemList& list, const Player& p, const Item& item) {
  const item_list_node* stack = first_equal(list, item);
  if (stack) return INT32_MAX - stack->quantity;
  // The limit is on what he carries: tokens and the bank never fill the pack.
  const bool full = list.count_visible() >= common_config.get_int("max_inventory") && !p.dm && !is_hidden(item) &&
                    !is_in_bank(item);
  return full ? 0 : INT32_MAX;
}

}  // namespace

bool give_item(int id, const Item& item, int quantity, bool quiet) {
  TraceScope trace("give_item");
  if (get_base_code(item) == 0 || id < 0 || quantity < 1) return false;
  if (id >= FIRST_SENTIENT_ID) {
    give_to_monster(id, item, quantity);
    return get_monster_ptr(id) != nullptr;
  }
  Player* p = in_game_player(id);
  if (!p) return false;
  if (is_applied_scroll(item)) {
    apply_avatar_scroll(id, item);
    return true;
  }
  ItemList& list = player_inventories[id];
  // What does not fit goes onto his square.
  const int room = room_in(list, *p, item);
  const int added = quantity < room ? quantity : room;
  if (added > 0) {
    list.add(item, added, 1, false);
    if (!is_hidden(item)) net.sckSend(id, "I %s %d %d", item.str().c_str(), added, quiet ? 1 : 0);
  }
  return quantity == added || drop_at_feet(id, *p, item, quantity - added, quiet);
}

int pack_room(int id, const Item& item) {
  const Player* p = id >= 0 && id < FIRST_SENTIENT_ID ? in_game_player(id) : nullptr;
  if (!p || get_base_code(item) == 0) return 0;
  if (is_applied_scroll(item)) return INT32_MAX;
  return room_in(player_inventories[id], *p, item);
}

std::string pack_shortfall(int id, const Item& item, int quantity) {
  if (quantity <= pack_room(id, item)) return "";
  if (id < 0 || id >= FIRST_SENTIENT_ID || !in_game_player(id)) return "he is not in the game";
  const item_list_node* stack = first_equal(player_inventories[id], item);
  if (!stack) return "his pack is full";
  return sprintf_to_string("his stack of %d would pass %d", stack->quantity, INT32_MAX);
}

int remove_item(int id, const Item& named, int quantity, bool quiet) {
  TraceScope trace("remove_item");
  // Callers pass the worn slot or a list's own node, which this empties: the removal line
  // must still name what was removed.
  const Item item = named;
  if (id >= FIRST_SENTIENT_ID) {
    Monster* m = get_monster_ptr(id);
    if (!m || !m->inventory) return 0;
    const int held = m->inventory->get_qty(item);
    const int n = quantity < 0 || quantity > held ? held : quantity;
    if (n > 0) m->inventory->remove(item, n);
    return 0;
  }
  Player* p = in_game_player(id);
  if (!p) return 0;
  ItemList& list = player_inventories[id];
  const int held = list.get_qty(item);
  const int n = quantity < 0 || quantity > held ? held : quantity;
  if (n > 0) list.remove(item, n);
  if (list.get_qty(item) == 0) {
    // What is no longer carried cannot stay worn.
    for (Item* worn : worn_slots(*p))
      if (*worn == item) *worn = Item();
    sync_arms(id);
    sync_all(id);
  }
  net.sckSend(id, "J %s %d %d", item.str().c_str(), n, quiet ? 1 : 0);
  return n;
}

void delete_inventory(int id) {
  if (id >= FIRST_SENTIENT_ID) {
    Monster* m = get_monster_ptr(id);
    if (m && m->inventory) m->inventory->clear();
    return;
  }
  Player* p = get_player_ptr(id, false);
  if (!p) return;
  for (Item* worn : worn_slots(*p)) *worn = Item();
  sync_all(id);
  sync_arms(id);
  player_inventories[id].clear();
  send_inventory(id, Notice::announced);
}

void delete_cards(int id) {
  if (!get_player_ptr(id, false)) return;
  player_inventories[id].remove_base_code(BASE_CARD);
  send_inventory(id, Notice::announced);
}

void set_sigil(int id, int kind, const Item& item) {
  Player* p = in_game_player(id);
  if (!p) return;
  // The labels as players have always read them.
  static const struct {
    Item Player::*slot;
    const char* label;
  } kinds[] = {{&Player::sigil1, "Mind sigil"}, {&Player::sigil2, "Body sigi"}, {&Player::sigil3, "Soul sigil"}};
  if (kind < 1 || kind > 3) return;
  const auto& k = kinds[kind - 1];
  p->*k.slot = item;
  sync_arms(id);
  send_message(id, std::string(k.label) + " set to " + wl.get_full_name(item));
}

void change_item_code_in_maps(const Item& old_item, const Item& new_item) {
  for (int n = 0; n < num_levels; ++n)
    if (SMap* map = get_loaded_map(n)) map->change_item_code_everywhere(old_item, new_item);
}

void use_up_unless_dm(int id, const Item& item, bool quiet) {
  Player* p = in_game_player(id);
  if (p && !p->is_dm()) remove_item(id, item, 1, quiet);
}

bool apply_avatar_scroll(int id, const Item& scroll) {
  Player* p = in_game_player(id);
  if (!p) return false;
  const int old_look = p->code;
  p->code = static_cast<int>(get_avatar_from_scroll(scroll));
  p->tmp_code = 0;
  if (SMap* map = get_loaded_map(p->map_level)) map->set_sent_data(p->x, p->y, id, p->code, p);
  update_everyones_fov(p, -1, -1, -1);
  sync_all(id);
  show_magic(id);
  const bool gives_back = (get_modifier(scroll) & AVATAR_SCROLL_KEPT) != 0;
  if (gives_back) {
    const Item old_scroll = get_scroll_from_avatar(old_look);
    if (!holds_any_form(id, old_scroll)) give_item(id, old_scroll, 1, false);
  }
  return gives_back;
}

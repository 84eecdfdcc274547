// Identifying and uncursing: one item lying next to the player, or everything he carries.
#include <string>

#include "actions/hiding_identify.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "rules/experience.h"
#include "services/house_squares.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {


// Identifies or uncurses items by changing a copy and then storing it back, either on the map
// square or in the player's inventory node. The empty item, code 0, has two meanings here: as a
// tool it says nothing is to be used up, and as the result of real_top_item it says there is
// nothing to work on. The tool is charged only after the work on the items is finished.
bool no_tool(const Item& tool) { return tool.code == 0; }

// One tool is used up, unless there was none or the player is a dungeon master.
void use_up_tool(int id, Player& p, const Item& tool) {
  if (!no_tool(tool) && !p.is_dm()) remove_item(id, tool, 1, false);
}

// The player's own level, when it is loaded, and whether (x, y) lies on it; scripts may
// name any square.
SMap* own_level_at(const Player& p, int x, int y) {
  SMap* map = get_loaded_map(p.map_level);
  return map && map->in_map(x, y) ? map : nullptr;
}

void everyone_sees(Player& p) { update_everyones_fov(&p, -1, -1, -1); }

}  // namespace

// No level, no pile, code 0 and a pseudo item all become the empty item, so callers need a single
// test. A result with a non-zero code also proves that map was not null, which is why they may
// write through it afterwards.
Item real_top_item(const SMap* map, int x, int y) {
  const MapItem* pile = map ? map->get_item_ptr(x, y) : nullptr;
  return !pile || pile->code.code == 0 || wl.get_type(pile->code) == ITEM_PSEUDO ? Item() : pile->code;
}

int identify_item(int id, const Item& tool, int x, int y) {
  Player* p = in_game_player(id);
  if (!p) return 1;
  if (someone_elses_house(id, x, y)) {
    net.sckSend(id, "M Not here!");
    return 1;
  }
  SMap* map = own_level_at(*p, x, y);
  Item top = real_top_item(map, x, y);
  if (top.code == 0) {
    net.sckSend(id, "M Identify which item?");
    return 1;
  }
  if (!is_unidentified(top)) {
    // Counts as done, but returns before the tool is touched, so an already known item costs
    // nothing.
    net.sckSend(id, "M That item is not unidentified! (" + wl.get_full_name(top) + ")");
    return 0;
  }
  identify(top);
  // top is only a copy, so the identified code must be written back to the square.
  map->set_item_code(x, y, top);
  send_party_message(id, "Item identified: " + wl.get_full_name(top) + "!");
  // The same condition guards the skill bump, so neither a use without a tool nor a dungeon
  // master's use trains the skill.
  if (!no_tool(tool) && !p->is_dm()) {
    remove_item(id, tool, 1, false);
    bump_skill(id, common_config.get_int("skill_SK_ITEM_LORE"), -1, -1, 0);
  }
  // Looked up again after the inventory and skill calls, and the view is refreshed only if the
  // player is still in the game.
  if ((p = in_game_player(id))) everyone_sees(*p);
  return 0;
}

void identify_all_items(int id, const Item& tool) {
  Player* p = in_game_player(id);
  if (!p) return;
  // Opens a group send that the flush at the end closes; an early return added in between would
  // have to flush too.
  net.set_group_send();
  ItemList& list = player_inventories[id];
  const bool shows_curses = !no_tool(tool) && is_blessed(tool);
  int count = 0;
  for (item_list_node* n = list.head; n; n = n->next) {
    const Item old = n->item;
    // Banked and hidden items are passed over and are not counted.
    if (!is_unidentified(old) || is_in_bank(old) || is_hidden(old)) continue;
    Item known = old;
    identify(known);
    if (shows_curses && is_cursed(known)) show_curse(known);
    change_player_node_code(id, *n, known);
    ++count;
  }
  // The list checksum and the arms are sent only if at least one item changed.
  if (count > 0) {
    net.sckSend(id, "l i %x 0", list.checksum(false));
    sync_arms(id);
  }
  net.sckSend(id, "M %d item(s) identified!", count);
  // The tool is charged even when the count is 0.
  use_up_tool(id, *p, tool);
  net.group_send_flush();
}

int uncurse_item(int id, const Item& tool, int x, int y) {
  Player* p = in_game_player(id);
  if (!p) return 1;
  SMap* map = own_level_at(*p, x, y);
  Item top = real_top_item(map, x, y);
  if (top.code == 0) {
    net.sckSend(id, "M Uncurse which item?");
    return 1;
  }
  // A cursed tool works in reverse and puts a curse on the item.
  if (!no_tool(tool) && is_cursed(tool)) {
    const int base = get_base_code(top);
    if (is_cursed(top) || map->get_feat_typ(x, y) == FEATURE_HOOK || base == BASE_RED_FLAG ||
        base == BASE_BLUE_FLAG) {
      // An item already cursed, one lying on a hook, and the red and blue flags are left
      // unchanged.
      net.sckSend(id, "M Nothing happened!");
    } else {
      set_visible_curse(top);
      map->set_item_code(x, y, top);
      net.sckSend(id, "M Strange effect!");
      everyone_sees(*p);
    }
  } else if (is_cursed(top)) {
    remove_curse(top);
    map->set_item_code(x, y, top);
    net.sckSend(id, "M Curse removed!");
  } else {
    net.sckSend(id, "M That item is not cursed!");
  }
  // Every branch above reaches this, so the tool is spent even when nothing happened or the item
  // was not cursed.
  use_up_tool(id, *p, tool);
  return 0;
}

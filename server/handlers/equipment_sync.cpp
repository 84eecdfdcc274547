// The equipment line "#" followed by the fifteen worn items the client wants: sent after
// every change of equipment. Each slot is checked against what the player holds and may
// wear before it is taken; what follows (the maxima, curses, the look others see) is
// worked out here.
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "server/handlers/packet_handlers.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/equipment_sync.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// A hidden curse shows itself once the item is worn, in the slot and in the inventory.
void reveal_curses(int id, Player& p) {
  Item* const worn[] = {&p.weapon, &p.hat,  &p.armour,   &p.amulet, &p.belt, &p.gloves,
                        &p.ring1,  &p.ring2, &p.trousers, &p.shield, &p.boots};
  for (Item* item : worn) {
    if (!is_cursed(*item) || !curse_is_hidden(*item)) continue;
    const Item hidden = *item;
    show_curse(*item);
    change_player_item_code(id, hidden, *item, StackChange::whole_stack, ClientUpdate::sent);
  }
}

// In an arena everyone near hears of it.
void announce_in_arena(int id, const Player& p) {
  const SMap* map = get_loaded_map(p.map_level);
  if (!map || !map->is_arena()) return;
  player_log(id, "%s has readied equipment in the arena!", p.name.c_str());
  tell_arena_onlookers(id, p.name + " has readied equipment!");
}

}  // namespace

Outcome handle_equipment_sync(Packet& pkt) {
  Player& p = pkt.p;
  const int id = pkt.id;
  // Slots it refuses keep their items (and are logged); a malformed line changes nothing.
  if (apply_arms_sync(p, player_inventories[id], pkt.line) < 0) {
    refuse_packet(pkt, "not an equipment line");
    return Outcome::done;
  }
  if (p.hp > p.get_hp_max()) p.hp = p.get_hp_max();
  if (p.mana > p.get_mana_max()) p.mana = static_cast<short>(p.get_mana_max());
  p.set_health(HN_HIDING, 0);
  reveal_curses(id, p);
  script_ready_arms(id);
  sync_all(id);
  if (p.weapon.isValid() && p.get_health(HN_DISARMED) != 0) {
    p.weapon = Item();
    sync_arms(id);
  }
  send_player_joined(id, false);
  update_everyones_fov(&p, -1, -1, -1);
  announce_in_arena(id, p);
  return Outcome::done;
}

// Readying a weapon or a shield: what stands in the way (werewolf form, polymorph,
// disarming, a cursed item in the hand, a two-handed weapon, the item's requirements) and
// what a new weapon does to the off hand.
#include "actions/readying_arms.h"

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/player.h"

namespace {

constexpr int TWO_HANDS = 2;

// In another shape the hands cannot hold arms: nothing happens, and nothing is said.
bool in_other_shape(Player& p) { return p.get_health(HN_WEREWOLF_FORM) != 0 || p.get_health(HN_POLYMORPHED) != 0; }

bool disarmed(Player& p) {
  if (p.get_health(HN_DISARMED) == 0) return false;
  net.sckSend(p.id, "M You cannot equip right now because you've been disarmed!");
  return true;
}

// Readying ends hiding and rage; the scripts and the client learn of the new arms.
void finish(int slot) {
  Player& p = player_table[slot];
  p.set_health(HN_HIDING, 0);
  p.set_health(HN_ENRAGED, 0);
  script_ready_arms(slot);
  sync_arms(slot);
  sync_all(slot);
}

void equipped(Player& p, const Item& item) {
  net.sckSend(p.id, "M %s equipped!", wl.get_full_name(item).c_str());
}

}  // namespace

void ready_weapon(int slot, const Item& weapon) {
  Player* p = in_game_player(slot);
  if (!p) return;
  if (p->weapon == weapon || (p->shield == weapon && player_inventories[slot].get_qty(weapon) == 1)) return;
  if (in_other_shape(*p) || disarmed(*p)) return;
  if (is_cursed(p->weapon) && !p->is_dm()) {
    net.sckSend(slot, "M The weapon you have already equipped is cursed!");
    return;
  }
  if (p->check_requirement(weapon) != 0) {
    net.sckSend(slot, "M Item requirements not met.");
    return;
  }
  p->weapon = weapon;
  if (wl.get_no_hands(weapon) == TWO_HANDS) p->shield = Item();
  equipped(*p, weapon);
  if (!wl.is_shield(p->shield) && !p->can_dual_wield(p->shield)) p->shield = Item();
  finish(slot);
}

void ready_shield(int slot, const Item& shield) {
  Player* p = in_game_player(slot);
  if (!p || p->shield == shield || in_other_shape(*p) || disarmed(*p)) return;
  if (is_cursed(p->shield) && !p->is_dm()) {
    net.sckSend(slot, "M The item already in your offhand is cursed!");
    return;
  }
  if (wl.get_no_hands(p->weapon) == TWO_HANDS) {
    send_message(slot, "Unequip your two handed weapon first!");
    return;
  }
  if (p->check_requirement(shield) != 0) {
    net.sckSend(slot, "M Item requirements not met.");
    return;
  }
  p->shield = shield;
  equipped(*p, shield);
  finish(slot);
}

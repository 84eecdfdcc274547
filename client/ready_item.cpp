// Readying and unreadying the local player's equipment. The client decides by these
// rules and then reports its equipment to the server, which checks the report again.
#include <string>

#include "client/item_messages.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"

namespace {

// The slot numbers the requirement check is asked with.
constexpr int REQ_WEAPON = 0, REQ_OFFHAND = 1, REQ_SECOND_RING = 8, REQ_RING = 7;

const char* const CURSED_UNREADY = "That item is cursed and cannot be unreadied!";

// A worn item that the player cannot take off: cursed, unless a dungeon master.
bool stuck(const Item& worn) { return is_cursed(worn) && !me.dm; }

// Tells the player about a refusal itself, so callers need only return.
bool requirements_met(const Item& item, int slot) {
  if (me.can_ready(item, slot) && me.check_requirement(item) == 0) return true;
  display().msg("Item requirements not met.");
  return false;
}

// The format must hold exactly one %s, filled with the item's name.
void wear(Item& slot, const Item& item, const char* weld_format) {
  slot = item;
  if (is_cursed(item)) display().msg(weld_format, wl.get_name(item).c_str());
}

// Only the slot is emptied. The inventory is left alone, because a worn item remains counted
// there.
void unready(Item& slot) {
  if (stuck(slot))
    display().msg("%s", CURSED_UNREADY);
  else
    slot = Item();
}

int hands(const Item& item) { return wl.get_no_hands(item); }
bool one_handed_weapon(const Item& item) { return wl.get_type(item) == ITEM_WEAPON && hands(item) < 2; }
// The count includes the copy already worn, so 2 is the least that allows a second one.
bool more_than_one(const Item& item) { return inventory.get_qty(item) > 1; }

// The checks every weapon passes before the weapon slot takes it; false when refused.
bool weapon_checks() {
  if (stuck(me.weapon)) {
    display().msg("The weapon you have already equipped is cursed!");
    return false;
  }
  if (me.get_health(HN_DISARMED) != 0) {
    display().msg("You cannot equip right now because you've been disarmed!");
    return false;
  }
  return true;
}

void wield(const Item& item) {
  me.weapon = item;
  if (is_cursed(item)) display().msg("The %s welds itself to your hand%s!", wl.get_name(item).c_str(), hands(item) >= 2 ? "s" : "");
}

// Every refusal comes before a slot changes, so a refused weapon leaves both hands as they were.
void ready_weapon(const Item& item) {
  if (!weapon_checks()) return;
  const bool two_handed = hands(item) >= 2;
  // A two-handed weapon has to empty the offhand, which a stuck item there prevents.
  if (two_handed && stuck(me.shield)) {
    display().msg("Your offhand item is cursed!");
    return;
  }
  if (!requirements_met(item, REQ_WEAPON)) return;
  wield(item);
  // Worked out after wield, when me.weapon is already the new one. A shield stays beside a
  // one-handed weapon; a two-handed weapon clears whatever is there.
  const bool offhand_stays =
      !two_handed && (!me.shield.isValid() || wl.is_shield(me.shield) || me.can_dual_wield(me.shield));
  if (!offhand_stays) me.shield = Item();
}

// The slot is a pointer to a member of Player, which lets one loop serve all the slots in the
// table.
struct WornRow {
  char type;
  Item Player::*slot;
  const char* cursed_message;
  int requirement_slot;
  const char* weld_format;
};

// These types have one slot each and share the same rule: a stuck item blocks the change, then the
// requirements are checked. Weapons, shields and rings have branches of their own.
const WornRow WORN_ROWS[] = {
    {ITEM_TORSO, &Player::armour, "The armour you are already wearing is cursed!", 3, "The %s welds itself to your body!"},
    {ITEM_BOOTS, &Player::boots, "The footwear you are already wearing is cursed!", 5, "The %s welds itself to your feet!"},
    {ITEM_GLOVES, &Player::gloves, "The gloves you are already wearing are cursed!", 6, "The %s weld themselves to your hands!"},
    {ITEM_HAT, &Player::hat, "The headpiece you are already wearing is cursed!", 2, "The %s welds itself to your head!"},
    {ITEM_TROUSERS, &Player::trousers, "The trousers you are already wearing are cursed!", 4, "The %s weld themselves to your legs!"},
    {ITEM_AMULET, &Player::amulet, "The neckpiece you are already wearing is cursed!", 9,
     "The %s welds itself to your neck and you begin choking!"},
    {ITEM_BELT, &Player::belt, "The belt you are already wearing is cursed!", 13, "The %s welds itself to your waist!"},
    {ITEM_AMMO, &Player::ammo, "The ammo you have already equipped is cursed!", 14, "The %s welds itself to your quiver!"},
};

// Readying something not worn yet (rules 7 onwards).
void ready_new(const Item& item) {
  const char type = wl.get_type(item);
  // A one-handed weapon goes to the offhand only when another weapon is wielded and the player can
  // dual wield it; otherwise it takes the weapon slot.
  const bool offhand = type == ITEM_SHIELD || (me.weapon.isValid() && one_handed_weapon(item) && me.can_dual_wield(item));
  // With a two-handed weapon in use this is skipped: a one-handed weapon goes on to replace it,
  // while a shield reaches the refusal further down.
  if (offhand && hands(me.weapon) < 2) {
    if (stuck(me.shield))
      display().msg("The shield/offhand weapon you have equipped is cursed!");
    else if (requirements_met(item, REQ_OFFHAND))
      wear(me.shield, item, "The %s welds itself to your hand!");
    return;
  }
  // Two-handed ranged weapons are exempt from this perk.
  if (type == ITEM_WEAPON && hands(item) >= 2 && !wl.is_ranged(item) && me.perks[PERK_NO_2H_MELEE_WEAPONS]) {
    display().msg("You may not use a two handed melee weapon.");
    return;
  }
  if (type == ITEM_WEAPON) {
    ready_weapon(item);
    return;
  }
  for (const WornRow& row : WORN_ROWS) {
    if (row.type != type) continue;
    Item& slot = me.*row.slot;
    if (stuck(slot))
      display().msg("%s", row.cursed_message);
    else if (requirements_met(item, row.requirement_slot))
      wear(slot, item, row.weld_format);
    return;
  }
  // A new ring takes the first free finger and does not replace one already worn.
  if (type == ITEM_RING) {
    if (!requirements_met(item, REQ_RING)) return;
    if (!me.ring1.isValid())
      wear(me.ring1, item, "The %s welds itself to your finger!");
    else if (!me.ring2.isValid())
      wear(me.ring2, item, "The %s welds itself to your finger!");
    else
      display().msg("Unequip one of your readied rings first!");
    return;
  }
  // Reached only while a two-handed weapon is wielded, as the offhand branch takes the other
  // shields.
  if (type == ITEM_SHIELD) {
    display().msg("You can't equip a shield when wielding a 2H weapon.");
    return;
  }
  if (!wl.is_legit(item) || !weapon_checks()) return;
  wield(item);
  if (me.shield.isValid() && !wl.is_shield(me.shield) && !me.can_dual_wield(me.shield)) me.shield = Item();
}

}  // namespace

// Works as a toggle: an item already worn comes off, or a second copy goes on, and anything else
// passes to ready_new. The order of the slots matters when copies are worn. With two uncursed
// daggers, one wielded and the offhand empty, a player able to dual wield fills the offhand on the
// first call, empties the weapon hand on the second and the offhand on the third.
void ready_item(const Item& item) {
  if (!item.isValid()) return;
  if (item == me.weapon) {
    if (one_handed_weapon(item) && me.can_dual_wield(item) && !me.shield.isValid() && more_than_one(item)) {
      if (requirements_met(item, REQ_OFFHAND)) wear(me.shield, item, "The %s welds itself to your hand!");
    } else {
      unready(me.weapon);
    }
    return;
  }
  for (Item* slot : {&me.shield, &me.armour, &me.boots, &me.gloves, &me.hat, &me.trousers}) {
    if (item == *slot) {
      unready(*slot);
      return;
    }
  }
  // Tested before ring1, so a matching pair comes off together. With two equal uncursed rings
  // carried and one on ring1, the first call fills ring2 and the next clears both.
  if (item == me.ring2) {
    if (stuck(me.ring2)) {
      display().msg("%s", CURSED_UNREADY);
      return;
    }
    me.ring2 = Item();
    if (me.ring1 == item) me.ring1 = Item();
    return;
  }
  if (item == me.ring1) {
    // If ring2 is taken or there is no second copy, the ring comes off instead.
    if (!me.ring2.isValid() && more_than_one(item)) {
      if (requirements_met(item, REQ_SECOND_RING)) wear(me.ring2, item, "The %s welds itself to your finger!");
    } else {
      unready(me.ring1);
    }
    return;
  }
  for (Item* slot : {&me.amulet, &me.belt, &me.ammo}) {
    if (item == *slot) {
      unready(*slot);
      return;
    }
  }
  ready_new(item);
}

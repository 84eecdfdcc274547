#include "world/creatures/equipment_sync.h"

#include <algorithm>
#include <iterator>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "world/creatures/player.h"

namespace {

// Positions in the '#' line.
enum SyncPosition { POS_WEAPON = 0, POS_SHIELD = 1 };

// The item type each position takes, after the two hands.
constexpr char kSlotTypes[NUM_SYNC_SLOTS] = {0,         0,          ITEM_TORSO, ITEM_BOOTS, ITEM_GLOVES,
                                             ITEM_HAT,  ITEM_TROUSERS, ITEM_RING, ITEM_RING, ITEM_AMULET,
                                             ITEM_BELT, ITEM_SIGIL, ITEM_SIGIL, ITEM_SIGIL, ITEM_AMMO};

bool two_handed(const Item& item) { return item != 0 && wl.get_no_hands(item) >= 2; }

// Whether `item` may go into position `pos` beside the main weapon `main`.
bool fits(Player& p, int pos, const Item& item, const Item& main) {
  const char type = wl.get_type(item);
  if (pos == POS_WEAPON)
    return !(type == ITEM_WEAPON && two_handed(item) && !wl.is_ranged(item) && p.perks[PERK_NO_2H_MELEE_WEAPONS]);
  if (pos == POS_SHIELD) {
    if (two_handed(main)) return false;
    if (type == ITEM_SHIELD) return true;
    return type == ITEM_WEAPON && !two_handed(item) && main != 0 && p.can_dual_wield_beside(main, item);
  }
  return type == kSlotTypes[pos];
}

bool may_take(Player& p, int pos, const Item& old_item, const Item& item, const Item& main) {
  if (is_cursed(old_item) && !p.is_dm()) return false;
  if (item == 0) return true;
  return wl.is_legit(item) && !is_in_bank(item) && fits(p, pos, item, main) && p.check_requirement(item) == 0;
}

}  // namespace

int apply_arms_sync(Player& p, const ItemList& inventory, const std::string& line) {
  Item wanted[NUM_SYNC_SLOTS];
  if (!parse_arms_sync(line, wanted)) return -1;

  Item result[NUM_SYNC_SLOTS];
  bool changed[NUM_SYNC_SLOTS] = {};
  int refused = 0;
  auto refuse = [&](int pos) {
    writelog("arms sync: id=%d slot %d refused [%s]", p.id, pos, wanted[pos].str(false).c_str());
    ++refused;
  };
  for (int pos = 0; pos < NUM_SYNC_SLOTS; ++pos) {
    result[pos] = *p.sync_slot(pos);
    if (wanted[pos] == result[pos]) continue;
    if (may_take(p, pos, result[pos], wanted[pos], result[POS_WEAPON])) {
      result[pos] = wanted[pos];
      changed[pos] = true;
    } else {
      refuse(pos);
    }
  }

  // The inventory must hold each item as often as the slots use it. Changes that overdraw
  // it are undone from the last slot back; an undone slot uses its old item again, so the
  // count is taken anew until nothing is overdrawn.
  for (bool again = true; again;) {
    again = false;
    for (int pos = NUM_SYNC_SLOTS - 1; pos >= 0 && !again; --pos) {
      if (!changed[pos] || result[pos] == 0) continue;
      const int used = static_cast<int>(std::count(std::begin(result), std::end(result), result[pos]));
      if (used <= inventory.get_qty(result[pos])) continue;
      result[pos] = *p.sync_slot(pos);
      changed[pos] = false;
      refuse(pos);
      again = true;
    }
  }
  // A weapon for two hands cannot stay beside an off-hand item that could not be taken off.
  if (two_handed(result[POS_WEAPON]) && result[POS_SHIELD] != 0 && changed[POS_WEAPON]) {
    result[POS_WEAPON] = *p.sync_slot(POS_WEAPON);
    changed[POS_WEAPON] = false;
    refuse(POS_WEAPON);
  }

  for (int pos = 0; pos < NUM_SYNC_SLOTS; ++pos) *p.sync_slot(pos) = result[pos];
  return refused;
}

// Lockpicks, trap kits and keys used on the square next to the player: a chest on top of
// the pile there, else the square's lock or trap feature.
#include <string>

#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/chest_opening.h"
#include "rules/experience.h"
#include "services/clan_services.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "world/creatures/player.h"
#include "world/levels/level_edits.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int BREAK_CHANCE = 20;  // in 100, on every failure of an ordinary tool
constexpr int CHEST_ROLL = 11;    // a chest is opened or disarmed on skill + 0..10
// Equal to the highest roll, CHEST_ROLL - 1, so a failure counts as close just when a better roll
// would have succeeded. At skill 30 a difficulty of 40 can be beaten by a roll of 10, while 41 is
// out of reach.
constexpr int NEARLY = 10;        // within this of the difficulty the try was close

int lockpicking_skill() { return common_config.get_int("skill_SK_LOCKPICKING"); }

float skill_of(int id, int skill) { return player_table[id].get_skill(skill); }

// The skill rules may run scripts: callers read nothing of the level through old pointers.
void bump(int id, int skill) { bump_skill(id, skill, -1.0f, -1.0f, 0); }

// Takes the slot and looks the player up again, because scripts run by bump may have ended his
// game; then no view is updated.
void view_changed(int id) {
  if (Player* p = in_game_player(id)) update_everyones_fov(p, -1, -1, -1);
}

// A failed or cursed tool may break; blackrock never does, a cursed one always.
void break_test(const ItemUse& use, const std::string& broke) {
  // The curse is tested first, so a cursed blackrock tool breaks as well. For an ordinary tool the
  // draw is 0 to 99, and 0 to 19 break it.
  if (!is_cursed(use.item) && (get_material(use.item) == MAT_BLACKROCK || int_rand(100) >= BREAK_CHANCE)) return;
  net.sckSend(use.id, "M %s", broke.c_str());
  remove_item(use.id, use.item, 1, true);
}

std::string lockpick_broke(const ItemUse&) { return "You broke the lockpick!"; }
std::string kit_broke(const ItemUse& use) { return "You broke the " + wl.get_name(use.item) + "!"; }

// A chest's lock is a bit in the modifier of its item code, so unlocking writes a changed code
// back to the square. c must be the top item with LOCKED set, as use_lockpick has checked.
void pick_chest(const ItemUse& use, SMap& map, const Item& c) {
  const int skill = lockpicking_skill();
  const float difficulty = chest::difficulty(c);
  if (difficulty <= skill_of(use.id, skill) + static_cast<float>(int_rand(CHEST_ROLL))) {
    net.sckSend(use.id, "M Unlocked!");
    // Subtraction clears the bit only while it is set; on an unlocked chest it would borrow from
    // the other bits. The square is written before bump, whose scripts may change the level.
    map.set_item_code(use.x, use.y, chest::with_modifier(c, get_modifier(c) - chest::LOCKED));
    bump(use.id, skill);
    view_changed(use.id);
    return;
  }
  // No new roll is made: the bare skill plus the highest roll decides. A try that was out of reach
  // teaches nothing, but it still puts the lockpick at risk.
  if (difficulty <= skill_of(use.id, skill) + NEARLY) {
    net.sckSend(use.id, "M Nearly had it!");
    bump(use.id, skill);
    net.sckSend(use.id, "M Lockpick failed.");
  } else {
    net.sckSend(use.id, "M Lockpick failed - too difficult!");
  }
  break_test(use, lockpick_broke(use));
}

// A feature value of 0 means unlocked, any other value locked. The lockpick is at risk only on a
// lock that can't be picked or after a failed try; the other answers cost no more than the turn.
void pick_lock_feature(const ItemUse& use, SMap& map) {
  const int feature = map.get_feat_typ(use.x, use.y);
  if (feature != TRIG_LOCK && feature != TRIG_LOCK_NOPICK) {
    net.sckSend(use.id, "M There's no lock here.");
  } else if (feature == TRIG_LOCK_NOPICK) {
    net.sckSend(use.id, "M This lock can't be picked.");
    break_test(use, lockpick_broke(use));
  } else if (map.get_feat_val(use.x, use.y) == 0) {
    net.sckSend(use.id, "M It's already unlocked.");
  } else {
    const int skill = lockpicking_skill();
    // The draw is 0 to 99 and a tie succeeds: skill 30 opens on 0 to 30, which is 31 draws in 100,
    // and from skill 99 up the try can't fail.
    const bool opened = skill_of(use.id, skill) >= static_cast<float>(int_rand(100));
    if (opened) {
      net.sckSend(use.id, "M Unlocked!");
      reset_trigger(use.x, use.y, use.level, 0);
      view_changed(use.id);
    }
    // Success and failure both train the skill. The level has been changed by now, so the code
    // after this call needs only use and the saved result.
    bump(use.id, skill);
    if (!opened) {
      net.sckSend(use.id, "M Lockpick failed.");
      break_test(use, lockpick_broke(use));
    }
  }
}

void disarm_chest(const ItemUse& use, SMap& map, const Item& c, int skill) {
  const int modifier = get_modifier(c);
  const std::string name = wl.get_name(c);
  // An unsearched chest gets this answer with or without a trap, so trying a kit on it gives
  // nothing away. Neither this refusal nor the next one risks the kit.
  if ((modifier & chest::TRAP_KNOWN) == 0) {
    net.sckSend(use.id, "M The %s must be searched before it can be disarmed!", name.c_str());
    return;
  }
  if ((modifier & chest::TRAPPED) == 0) {
    net.sckSend(use.id, "M This %s is not trapped!", name.c_str());
    return;
  }
  const float difficulty = chest::difficulty(c);
  if (difficulty <= skill_of(use.id, skill) + static_cast<float>(int_rand(CHEST_ROLL))) {
    // The test above has made sure that TRAPPED is set, so the subtraction clears that bit alone
    // and TRAP_KNOWN stays.
    map.set_item_code(use.x, use.y, chest::with_modifier(c, modifier - chest::TRAPPED));
    net.sckSend(use.id, "M Trap disarmed!");
    bump(use.id, skill);
    return;
  }
  if (difficulty <= skill_of(use.id, skill) + NEARLY) {
    net.sckSend(use.id, "M Nearly had it!");
    bump(use.id, skill);
  } else {
    net.sckSend(use.id, "M Disarm failed - too difficult!");
  }
  net.sckSend(use.id, "M Trap disarm failed.");
  break_test(use, kit_broke(use));
}

void disarm_trap_feature(const ItemUse& use, SMap& map, int skill) {
  // A trap whose value is 0 has been disarmed and is reported like a square without one.
  if (map.get_feat_typ(use.x, use.y) != TRIG_TRAP || map.get_feat_val(use.x, use.y) == 0) {
    net.sckSend(use.id, "M There is no trap here.");
    return;
  }
  // The same draw as for a lock feature: a skill of 50 succeeds on 0 to 50.
  const bool disarmed = skill_of(use.id, skill) >= static_cast<float>(int_rand(100));
  if (disarmed) {
    net.sckSend(use.id, "M Trap disarmed!");
    reset_trigger(use.x, use.y, use.level, 0);
  }
  bump(use.id, skill);
  if (!disarmed) {
    net.sckSend(use.id, "M Trap disarm failed.");
    break_test(use, kit_broke(use));
  }
}

// Whether the item opens the lock feature of the square. On a clan's level every member's
// item fits every lock; a house key fits the door of its owner's account.
bool key_fits(const ItemUse& use, const SMap& map) {
  const Player& p = player_table[use.id];
  const std::string clan = map.get_clan_id();
  const std::string owner = map.get_feat_text(use.x, use.y);
  const bool house_key = use.base == BASE_HOUSE_KEY || use.base == BASE_HOUSE_KEY_OLD;
  const bool own_house_key = house_key && owner == p.account_name;
  // Without a clan, a lock that carries an owner's name opens only to a house key used by that
  // account. A lock without a name wants exactly the item stored in the feature.
  if (clan.empty()) return (owner.empty() && use.item == map.get_feat_itm(use.x, use.y)) || own_house_key;
  // Here the item is not compared at all, only the player's clan tag; a player from outside the
  // clan still gets in with a key to his own house.
  return clan_services.membership(p.name).tag == clan || own_house_key;
}

}  // namespace

int use_lockpick(const ItemUse& use) {
  SMap* map = get_loaded_map(use.level);
  if (!map) return USE_TAKES_TURN;
  // A cursed lockpick fails before the square is looked at, and break_test then destroys it
  // without a draw.
  if (is_cursed(use.item)) {
    net.sckSend(use.id, "M Lockpick failed.");
    break_test(use, lockpick_broke(use));
    return USE_TAKES_TURN;
  }
  const Item top = map->get_item_code(use.x, use.y);
  // An unlocked chest does not count, so the lockpick then goes to the lock feature of the square.
  if (chest::is_chest(top) && (get_modifier(top) & chest::LOCKED) != 0)
    pick_chest(use, *map, top);
  else
    pick_lock_feature(use, *map);
  return USE_TAKES_TURN;
}

int use_trap_kit(const ItemUse& use) {
  SMap* map = get_loaded_map(use.level);
  if (!map) return USE_TAKES_TURN;
  if (is_cursed(use.item)) {
    net.sckSend(use.id, "M Trap disarm failed.");
    break_test(use, kit_broke(use));
    return USE_TAKES_TURN;
  }
  const int skill = chest::trap_skill();
  const Item top = map->get_item_code(use.x, use.y);
  // Unlike the lockpick, the kit stops at any chest, trapped or not; the square's own trap can be
  // reached only when no chest lies on top.
  if (chest::is_chest(top))
    disarm_chest(use, *map, top, skill);
  else
    disarm_trap_feature(use, *map, skill);
  return USE_TAKES_TURN;
}

int use_key(const ItemUse& use) {
  SMap* map = get_loaded_map(use.level);
  if (!map) return USE_TAKES_TURN;
  if (!key_fits(use, *map)) {
    net.sckSend(use.id, "M Incorrect key.");
    return USE_TAKES_TURN;
  }
  // A fitting key toggles the lock: a value other than 0 is unlocked through reset_trigger, and 0
  // is locked by writing 1. No skill or draw is involved.
  if (map->get_feat_val(use.x, use.y) != 0) {
    net.sckSend(use.id, "M Unlocked!");
    reset_trigger(use.x, use.y, use.level, 0);
  } else {
    net.sckSend(use.id, "M Locked!");
    map->set_feat_val(use.x, use.y, 1);
  }
  view_changed(use.id);
  return USE_TAKES_TURN;
}

// Bandages, resurrection scrolls and the item that raises a dead pet.
#include <algorithm>
#include <string>

#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/event_types.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "rules/status_effects.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The number of the buff that marks a recently bandaged player, not a length of time.
constexpr int BUFF_BANDAGE_COOLOFF = 48;
constexpr int BANDAGE_SECONDS = 10;
constexpr int CURSED_BANDAGE_WOUND_SECONDS = 5;
constexpr int CURSED_BANDAGE_CRIME_SECONDS = 600;
constexpr int RESURRECTING_SKILL = 75;
// The per-tick heal is a 16-bit field: more would wrap negative and hurt every tick.
constexpr int MAX_BANDAGE_GAIN = 32767;

int healing_skill() { return common_config.get_int("skill_SK_HEALING"); }

// Takes an id instead of a pointer, so a creature that has vanished in the meantime is simply
// passed over.
void view_changed(int id) {
  if (Sentient* s = get_sent_ptr(id)) update_everyones_fov(s, -1, -1, -1);
}

// Returns a copy, which stays usable if the creature goes away. A monster that cannot be looked up
// falls back to its own name field.
std::string target_name(Sentient& target) {
  if (is_player_id(target.id)) return target.name;
  Monster* m = get_monster_ptr(target.id);
  return m ? monsters.get_name(m, true) : target.name;
}

// One row of the cure table. The texts serve as format strings: to_user and to_target each take
// exactly one name, to_self none.
struct Cure {
  int status;
  int min_skill;
  const char* to_self;
  const char* to_user;    // %s: the target's name
  const char* to_target;  // %s: the user's name
};

// Tried in this order; the first whose status the target has and the healer can treat.
constexpr Cure kCures[] = {
    {HN_BLIND, 30, "M Cured!", "M Cured %s's blindess!", "M Blindness cured by %s!"},
    {HN_POISONED, 20, "M Cured!", "M Cured %s!", "M Cured by %s!"},
    {HN_DISEASED, 40, "M Cured!", "M Cured %s's disease!", "M Disease cured by %s!"},
    {HN_WOUNDED, 50, "M You are no longer wounded!", "M You've tended %s's wounds!", "M %s has tended your wounds!"},
};

// A cursed bandage may open the wounds of a player the user may fight.
void apply_cursed_bandage(int user, Sentient& target) {
  net.sckSend(user, "M You carefully apply the bandage ...");
  // One draw in three does harm, and only to a living player. Everything else, monsters included,
  // ends in "nothing happens".
  if (int_rand(3) == 1 && is_player_id(target.id) && !target.is_dm() && both_pvp(user, target.id) && target.hp >= 1) {
    net.sckSend(user, "M and the bleeding just won't stop!");
    set_health(target.id, HN_WOUNDED, CURSED_BANDAGE_WOUND_SECONDS);
    if (target.id != user) {
      // The new time is added to what is left: 100 seconds still running become 700. Wounding
      // oneself is no crime.
      if (Player* u = in_game_player(user)) set_health(user, HN_CRIMINAL, u->get_health(HN_CRIMINAL) + CURSED_BANDAGE_CRIME_SECONDS);
      net.sckSend(user, "M You've been flagged as a criminal!");
    }
  } else {
    net.sckSend(user, "M and nothing happens!");
  }
}

// The first cure the healer can give; false when none applies.
bool cure_one_status(int user, Sentient& target, float skill, const std::string& name) {
  for (const Cure& cure : kCures) {
    // Too little skill skips a row instead of ending the search: with skill 25, a target both
    // blind and poisoned is cured of the poison, while with 30 the blindness goes first. One
    // bandage cures one status.
    if (skill < cure.min_skill || target.get_health(cure.status) == 0) continue;
    set_health(target.id, cure.status, 0);
    if (target.id == user) {
      net.sckSend(user, std::string(cure.to_self));
      return true;
    }
    net.sckSend(user, cure.to_user, name.c_str());
    if (is_player_id(target.id))
      if (Player* u = in_game_player(user)) net.sckSend(target.id, cure.to_target, u->name.c_str());
    return true;
  }
  return false;
}

// A slow heal, or why there is none; true when the bandage did something.
bool start_heal(int user, Sentient& target, float skill) {
  // A bandage still at work blocks a second one, so slow heals do not stack.
  if (target.hp >= target.get_hp_max() || target.get_health(HN_BANDAGED) != 0) {
    net.sckSend(user, "M No effect!");
    return false;
  }
  // Reached only with a skill below 50, since bandage() tries the cures first and a better healer
  // would have treated the wound there.
  if (target.get_health(HN_WOUNDED) != 0) {
    net.sckSend(user, "M The bandages do little to help due to the severity of the wounds!");
    net.sckSend(user, "M No effect!");
    return false;
  }
  target.set_health(HN_BANDAGED, BANDAGE_SECONDS);
  // The gain is the largest of skill / 5, missing * skill / 1250 and 1, the first two cut to whole
  // numbers. At skill 50 with 500 missing these are 10 and 20, so 20 wins; the second term
  // overtakes the first once more than 250 hit points are missing.
  const double missing = static_cast<double>(target.get_hp_max()) - target.hp;
  const double gain = std::max({static_cast<double>(static_cast<int>(skill / 5)),
                                static_cast<double>(static_cast<int>(missing * skill / 1250)), 1.0});
  target.bandage_hp_gain = static_cast<short>(std::min<double>(gain, MAX_BANDAGE_GAIN));
  net.sckSend(user, "M Bandage applied.");
  return true;
}

// Everything the bandage does to the target before the common end; whether the target
// changed.
bool bandage(int user, const Item& item, Sentient& target, bool changed) {
  // The curse is settled before the checks for organic or dead targets, so a cursed bandage never
  // heals, cures or resurrects.
  if (is_cursed(item)) {
    apply_cursed_bandage(user, target);
    return changed;
  }
  if (!target.is_organic()) {
    net.sckSend(user, "M Bandaging only works on organic creatures!");
    return changed;
  }
  Player* u = in_game_player(user);
  const float skill = u ? u->get_skill(healing_skill()) : 0;
  if (is_player_id(target.id) && target.hp < 1) {
    if (skill >= RESURRECTING_SKILL) {
      // The name is copied first because res_player can reach scripts, after which target may no
      // longer be valid.
      const std::string name = target.name;
      // Party members, and anyone raised by a dungeon master, come back without resurrection
      // sickness.
      res_player(target.id, same_party(user, target.id) || (u && u->is_dm()) ? Resurrection::without_sickness
                                                                            : Resurrection::usual);
      net.sckSend(user, "M Resurrected %s!", name.c_str());
      bump_skill(user, healing_skill(), -1, -1, 0);
    } else {
      net.sckSend(user, "M No effect!");
    }
    return changed;
  }
  const std::string name = target_name(target);
  // The slow heal is tried only if no status was cured, so one bandage never does both. Skill is
  // practised only when one of them worked.
  if (cure_one_status(user, target, skill, name) || start_heal(user, target, skill)) {
    bump_skill(user, healing_skill(), -1, -1, 0);
    return true;
  }
  return changed;
}

}  // namespace

int use_bandage(const ItemUse& use) {
  Sentient* target = get_sent_ptr(use.target_id);
  if (!target) {
    net.sckSend(use.id, "M Heal who?");
    return USE_TAKES_TURN;
  }
  // Kept because the target pointer must not be used once bandage() has run.
  const int target_id = target->id;
  bool changed = false;
  if (is_player_id(target_id)) {
    // Refused before anything is spent: the bandage is kept and no turn passes. Monsters have no
    // such wait.
    if (target->has_buff(BUFF_BANDAGE_COOLOFF)) {
      net.sckSend(use.id, "M %s can only be bandaged once every 10 seconds!", target_id == use.id ? "You" : "Players");
      return USE_NO_TURN;
    }
    // Set before the outcome is known, so a cursed or useless bandage starts the wait as well. It
    // also counts as a change, which is why a player is synced below even then.
    target->set_buff(BUFF_BANDAGE_COOLOFF, -1);
    changed = true;
  }
  changed = bandage(use.id, use.item, *target, changed);
  // The resurrection and the skill practice can reach scripts: the target is looked up again.
  if (is_player_id(target_id) && changed && in_game_player(target_id)) {
    sync_all(target_id);
    party_services.send_info(target_id, false);
  }
  // Reached by every bandage that was applied, so one that had no effect is spent too.
  use_up_unless_dm(use.id, use.item, true);
  if (target_id != use.id) view_changed(target_id);
  return USE_TAKES_TURN;
}

int use_resurrection_scroll(const ItemUse& use) {
  Player* reader = in_game_player(use.id);
  if (!reader) return USE_TAKES_TURN;
  if (is_cursed(use.item)) {
    net.sckSend(use.id, "M The resurrection goes horribly wrong ...");
    // Sent before the damage, while the reader's level and position can still be read through the
    // pointer.
    send_event(reader->map_level, use.id, reader->x, reader->y, EVENT_MAGIC,
               spells.get_spell_id(server_config.get("spell_kill")), -1, -1);
    // One more than his maximum, so the hit exceeds even full health.
    damage_player(use.id, reader->get_hp_max() + 1, ATTACKER_ENVIRONMENT, 0, "a_cursed_resurrection_scroll", 0, 0);
    view_changed(use.id);
    use_up_unless_dm(use.id, use.item, true);
    return USE_TAKES_TURN;
  }
  // An unloaded level counts as nobody there.
  const SMap* map = get_loaded_map(use.level);
  const int there = map ? map->get_sent_id_at(use.x, use.y) : -1;
  if (is_player_id(there)) {
    Player* target = in_game_player(there);
    if (target && target->hp < 1) {
      // Unlike with a bandage, only party membership spares the target the sickness; a dungeon
      // master reading the scroll makes no difference.
      res_player(there, same_party(use.id, there) ? Resurrection::without_sickness : Resurrection::usual);
      use_up_unless_dm(use.id, use.item, true);
    } else if (target) {
      // The scroll is kept, but the turn is still spent.
      net.sckSend(use.id, "M That player isn't dead.");
    }
    return USE_TAKES_TURN;
  }
  // Tried only when no player stands or lies on the square; a failed attempt leaves the scroll
  // unspent.
  if (raise_zombie(use.id, use.x, use.y, use.level)) {
    // Raising a corpse uses the scroll up even for a dungeon master.
    remove_item(use.id, use.item, 1, true);
  } else {
    net.sckSend(use.id, "M There is no one there to resurrect.");
  }
  return USE_TAKES_TURN;
}

int use_pet_raising_item(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  if (!p) return USE_TAKES_TURN;
  // With no pet at hand (-1), one is loaded first, so that res_pet has it to work on.
  if (p->pet_id == -1) load_pet(use.id, -1);
  // Only result 0 means the pet was raised, and only then is the item used up. Any result other
  // than 0, 1 or 2 ends without a message.
  switch (res_pet(use.id, get_modifier(use.item) != 0)) {
    case 1:
      net.sckSend(use.id, "M Your pet is still alive! Try calling it.");
      break;
    case 2:
      net.sckSend(use.id, "M You don't have a pet.");
      break;
    case 0:
      use_up_unless_dm(use.id, use.item);
      net.sckSend(use.id, "M Pet raised!");
      break;
    default:
      break;
  }
  return USE_TAKES_TURN;
}

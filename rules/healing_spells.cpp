// Spells that mend: the minor and the full heal, the two cures, setting any status, the
// spells written as scripts, and raising the dead.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/deaths.h"
#include "rules/pets.h"
#include "rules/spell_support.h"
#include "rules/support_spells.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/view/field_of_view.h"
#include "world/view/view_services.h"

namespace {

// Restores hit points, clears or sets status values and raises the dead, with one routine per
// spell. The built-in routines return true when a cast is refused or finds nothing to do and false
// once it has taken effect; a scripted spell passes on its script's answer. Both heals share one
// path: the flag-level refusal, the check on the target, the magic event, then either a gain in
// hit points or, for a vampiric target, a magic attack. Refusals come before the first change, so
// a refused cast leaves the target as it was.
constexpr int FULL_HEAL_COOLDOWN_BUFF = 2;
constexpr int FULL_HEAL_COOLDOWN = 7;
constexpr int ARENA_WITNESS_RANGE = 15;

// Healing is refused to a team player on a capture-the-flag level.
bool ctf_refuses_healing(Sentient* caster) {
  // The caster's level decides, not the target's. Monsters and players on team 0 may still heal
  // there.
  const SMap* map = level_of(caster);
  if (!map || !map->is_ctf() || !player_of(caster) || view_services.ctf_team(caster->id) == 0) return false;
  tell(caster, "M No healing allowed on CTF maps!");
  return true;
}

// The dead are turned away here, so a heal can't bring anyone back; that takes spell_resurrect.
bool can_be_healed(Sentient* target) { return target->hp >= 1 && target->is_organic(); }

// A vampiric creature is hurt by healing magic.
void hurt_vampire(Sentient* caster, Sentient* target, int amount) {
  // The creatures are fetched from their holders again for attack_cleanup, not kept as plain
  // pointers across do_combat. Both heals return straight after this call without touching the
  // target again.
  HeldCreature c(caster), t(target);
  int applied = 0;
  int result = do_combat(c.get(), t.get(), ATT_MAGIC, &applied, amount, 0);
  attack_cleanup(c.get(), t.get(), &result, applied, ATT_MAGIC, 0);
}

void add_capped_hp(Sentient* target, int amount) {
  // Summed in 64 bits so that a huge amount can't overflow before the cap applies. A negative
  // amount counts as 0, and hit points already above the maximum come down to it: 120 of 100 with
  // amount 0 gives 100.
  const long long hp = static_cast<long long>(target->hp) + std::max(0, amount);
  target->hp = static_cast<int>(std::min<long long>(hp, target->get_hp_max()));
}

// The healed player's numbers go to him (the caster's own follow the cast) and his party.
void tell_healed(Sentient* caster, Sentient* target) {
  if (!player_of(target)) return;
  if (target != caster) sync_stats(target->id);
  party_services.send_info(target->id, false);
}

// The minor heal's amount: a monster heals a fifth or so of the target's maximum; a
// player's weak roll is raised to 15..23 per cent of it.
int minor_heal_amount(Sentient* caster, Sentient* target, bool free_cast, const std::string& params) {
  // Kept in 64 bits because the percentage is multiplied in before the division. With a maximum of
  // 200, a monster heals 40 to 60.
  const long long max = target->get_hp_max();
  if (!player_of(caster) && caster->id >= FIRST_SENTIENT_ID) return static_cast<int>((int_rand(11) + 20) * max / 100);
  const int rolled = roll_spell_damage(caster, params, free_cast, nullptr, nullptr, nullptr);
  if (rolled < max / 5) return static_cast<int>((int_rand(9) + 15) * max / 100);
  return rolled;
}

// Days of the full heal's cool-down for a player healing himself: longer the further his
// class points lie above the server's class cap.
int full_heal_cooldown(Player& p, const std::string& spell_name) {
  const int cap = server_config.get_int("class_cap");
  if (cap == 0 || is_blessed(p.weapon)) return FULL_HEAL_COOLDOWN;
  const float points = p.get_total_class_points();
  if (points <= static_cast<float>(cap)) return FULL_HEAL_COOLDOWN;
  const float skill = p.get_raw_skill(spells.get_skill(spell_number(spell_name)));
  // With a cap of 100, 250 class points and a skill of 100 in the spell, (250 - 100 - 100 + 100) *
  // 8 / 75 + 7 gives 23 days.
  const double days = std::trunc((static_cast<double>(points) - skill - cap + 100) * 8 / 75 + FULL_HEAL_COOLDOWN);
  // A skill above 100 can pull the sum under the usual cool-down, so that is also the floor.
  return static_cast<int>(std::clamp(days, static_cast<double>(FULL_HEAL_COOLDOWN), 32767.0));
}

// A full heal in an arena is logged and told to everybody near the healed.
void announce_arena_heal(Sentient* caster, Sentient* target) {
  const SMap* map = level_of(caster);
  if (!map || !map->is_arena()) return;
  writelog("%s has been healed by VM (cast by %s) in the arena!", target->name.c_str(), caster->name.c_str());
  const std::string text =
      std::string("M ") + COLOUR_ARENA + target->name + " has been healed by VM (cast by " + caster->name + ")";
  std::vector<int> ids;
  // Listeners are taken from the healed creature's level, since distance compares plain
  // coordinates.
  get_players_on_level(target->map_level, ids);
  for (int id : ids) {
    const Player* p = in_game_player(id);
    if (p && distance(p->x, p->y, target->x, target->y) <= ARENA_WITNESS_RANGE) tell(p, text);
  }
}

bool cure(const std::string& spell_name, Sentient* caster, Sentient* target, int status, const char* said) {
  // A status already at 0 counts as no effect, so curing a healthy target is reported as a failed
  // cast.
  if (!caster || !target || target->hp < 1 || target->get_health(status) == 0) {
    tell(caster, "M No effect!");
    return true;
  }
  target->set_health(status, 0);
  tell(caster, said);
  if (player_of(target)) sync_health(target->id);
  send_event(target->map_level, caster->id, target->x, target->y, EVENT_MAGIC, spell_number(spell_name), -1, -1);
  return false;
}

}  // namespace

DREL_SPELL_ROUTINE(spell_minor_heal) {
  (void)x, (void)y;
  if (!caster || !target) return true;
  if (ctf_refuses_healing(caster)) return true;
  if (!can_be_healed(target)) {
    tell(caster, "M No effect!");
    return true;
  }
  const int amount = minor_heal_amount(caster, target, free_cast, params);
  // Sent before the vampiric branch, which must not read the target once the fight is over.
  send_event(target->map_level, caster->id, target->x, target->y, EVENT_MAGIC, spell_number(spell_name), -1, -1);
  if (target->is_vampyric()) {
    hurt_vampire(caster, target, amount);
    return false;
  }
  // A wounded target gains nothing, yet the cast still counts as done.
  add_capped_hp(target, target->get_health(HN_WOUNDED) != 0 ? 0 : amount);
  tell_healed(caster, target);
  send_sent_update(target->id, false, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_full_heal) {
  (void)x, (void)y, (void)free_cast, (void)params;
  if (!caster || !target) return true;
  if (ctf_refuses_healing(caster)) return true;
  if (!can_be_healed(target)) {
    tell(caster, "M No effect!");
    return true;
  }
  Player* self = player_of(caster);
  // Only a player healing himself is held to the cool-down; healing others neither checks nor
  // starts it.
  if (self && target == caster) {
    if (self->has_buff(FULL_HEAL_COOLDOWN_BUFF)) {
      tell(caster, "M Your Vas Mani spell is still cooling down!");
      return true;
    }
    // Set only after every refusal, so a failed cast costs no waiting time. It comes before the
    // vampiric branch, so a vampiric caster pays it too.
    self->set_buff(FULL_HEAL_COOLDOWN_BUFF, full_heal_cooldown(*self, spell_name));
  }
  send_event(target->map_level, caster->id, target->x, target->y, EVENT_MAGIC, spell_number(spell_name), -1, -1);
  if (target->is_vampyric()) {
    // The strength of the attack is the target's own current hit points.
    hurt_vampire(caster, target, target->hp);
    return false;
  }
  if (target->get_health(HN_WOUNDED) == 0) {
    // A player's cast fills the target completely; any other caster adds 200 to 299, up to the
    // maximum.
    if (self)
      target->hp = target->get_hp_max();
    else
      add_capped_hp(target, int_rand(100) + 200);
  }
  tell_healed(caster, target);
  if (player_of(target)) announce_arena_heal(caster, target);
  send_sent_update(target->id, false, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_cure_poison) {
  (void)x, (void)y, (void)free_cast, (void)params;
  return cure(spell_name, caster, target, HN_POISONED, "M Cured!");
}

DREL_SPELL_ROUTINE(spell_cure_disease) {
  (void)x, (void)y, (void)free_cast, (void)params;
  return cure(spell_name, caster, target, HN_DISEASED, "M Disease removed!");
}

DREL_SPELL_ROUTINE(spell_set_health) {
  (void)x, (void)y, (void)free_cast;
  if (!caster || !target) return true;
  int hn = 0, value = 0;
  // "3@50" sets status 3 to 50, while "3" alone leaves the value at 0 and so clears that status.
  std::sscanf(params.c_str(), "%d@%d", &hn, &value);
  // A status number the creature does not have is refused: nothing is charged.
  if (hn < 0 || hn >= MAXHEALTHNUMS) return true;
  target->set_health(hn, value);
  if (player_of(target)) sync_health(target->id);
  spell_event(caster, target->x, target->y, EVENT_MAGIC, spell_number(spell_name));
  update_everyones_fov(caster, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_scripted) {
  // Only the caster is checked; a null target goes through to the script.
  if (!caster) return true;
  return script_spell(spell_name, caster, target, free_cast, x, y, params);
}

DREL_SPELL_ROUTINE(spell_resurrect) {
  (void)free_cast, (void)params;
  if (!caster) return true;
  // Without a target, the square is tried for a zombie to raise, and the cast fails if none rises.
  if (!target) {
    if (raise_zombie(caster->id, x, y, caster->map_level)) return false;
    if (player_of(caster)) send_message(caster->id, "No-one there to resurrect!");
    return true;
  }
  const SMap* map = level_of(caster);
  // The body is looked up by square, not taken from target. A square off the level gives -1, which
  // ends in the "no one there" answer.
  const int id = map && map->on_map(x, y) ? map->get_sent_id_at(x, y) : -1;
  if (id == caster->id) {
    tell(caster, "M You cannot resurrect yourself!");
    return true;
  }
  // Ids outside the player slots are refused, so monsters can't be resurrected this way.
  Player* dead = id >= 0 && id < MAX_PLAYERS ? in_game_player(id) : nullptr;
  if (!dead) {
    tell(caster, "M There is no one there to resurrect.");
    return true;
  }
  if (dead->hp > 0) {
    tell(caster, "M That player isn't dead.");
    return true;
  }
  // Party members, and anyone raised by a DM, are spared the sickness.
  res_player(id, same_party(caster->id, id) || caster->is_dm() ? Resurrection::without_sickness : Resurrection::usual);
  spell_event(caster, x, y, EVENT_MAGIC, spell_number(spell_name));
  if (Sentient* c = get_sent_ptr(caster->id)) update_everyones_fov(c, -1, -1, -1);
  return false;
}

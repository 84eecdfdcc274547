// Spells that change a creature's form or side: polymorph, charm and binding, paralysis,
// mass confusion, turning undead and banishing summoned evil.
#include "rules/control_spells.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/spell_support.h"
#include "rules/status_effects.h"
#include "services/events.h"
#include "services/messages.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/monsters.h"
#include "world/creatures/sentient.h"
#include "world/view/field_of_view.h"

namespace {

// Changes what creatures are, whom they serve or whether they can act, largely by setting HN_
// counters and monster fields. Each spell routine returns true when it failed and false when it
// was carried out. Polymorph works on the casting player, charm and paralysis test their one
// target before touching it, and the area spells walk for_each_in_sight with a filter of their
// own. Turning alone deals damage, through do_combat followed by attack_cleanup, so its creatures
// may vanish midway.
constexpr int AREA_RADIUS = 4, AREA_SIGHT = 5;
// Fields 0, 1 and 6 are read without a bounds check and depend on this minimum. The fields from 8
// on may be missing and then count as 0.
constexpr int POLYMORPH_MIN_FIELDS = 8;
constexpr int CHARM_SECONDS = 60;
constexpr int GLAMOUR = 1, BINDING = 2;
// The monster families that glamour can affect; charm_fails refuses the rest.
constexpr int GLAMOUR_FAMILIES[] = {0, 1, 3, 6, 12, 14};
constexpr int CONFUSED_PLAYER_BEATEN = 7, CONFUSED_PLAYER = 3, CONFUSED_MONSTER = 5, CONFUSED_UNTIL_CLEARED = -1;
constexpr int SHORTEST_HOLD = 2, POLYMORPHED_HOLD = 3;

void event_at_caster(Sentient* caster, const std::string& spell_name) {
  spell_event(caster, caster->x, caster->y, EVENT_MAGIC, spell_number(spell_name));
}

// Each creature in the box of radius 4 around the caster that he sees (within 5) and that
// magic can touch.
template <class Visit>
void for_each_in_sight(Sentient* caster, Visit visit) {
  visit_creatures_in_sight(caster, AREA_RADIUS, AREA_SIGHT, [&](Sentient* s) {
    if (s->get_magic_resistance() < IMMUNE_RESISTANCE) visit(s);
  });
}

// A polymorph field: "+n" adds n to the caster's own value, else the plain number.
int relative_field(const std::vector<std::string>& f, size_t i, int own) {
  if (i >= f.size() || f[i].empty()) return 0;
  // With an own value of 5, "+3" gives 8 and "3" gives 3. The sum is made in long long and clamped
  // so that it cannot overflow.
  if (f[i][0] == '+') return clamp_to_int(static_cast<long long>(own) + whole_number(f[i].substr(1)));
  return whole_number(f[i]);
}

int resistance_field(const std::vector<std::string>& f, size_t i, int own) {
  if (i >= f.size() || f[i].empty()) return 0;
  if (f[i][0] == '+') return whole_number(f[i].substr(1));
  // A factor on the caster's own resistance, truncated towards zero: "*0.5" with 25 gives 12.
  if (f[i][0] == '*') return clamp_to_int(static_cast<long long>(std::trunc(std::atof(f[i].c_str() + 1) * own)));
  return whole_number(f[i]);
}

float real_field(const std::vector<std::string>& f, size_t i) {
  return i < f.size() && !f[i].empty() ? static_cast<float>(std::atof(f[i].c_str())) : 0.0f;
}

// Flying and floating are cleared only when the mount's kind accounts for them, 'f' or 'w'. A
// player who is not mounted keeps both, thanks to the early return.
void dismount(Player& p) {
  if (p.get_health(HN_MOUNTED) == 0) return;
  p.set_health(HN_MOUNTED, 0);
  const char kind = mounts.get_mount_type(p.mount_id);
  if (kind == 'f') p.set_health(HN_FLYING, 0);
  if (kind == 'w') p.set_health(HN_FLOATING, 0);
}

// True means the target cannot be charmed. Players and the dead are refused in every mode.
bool charm_fails(Sentient* caster, Sentient* target, int mode, bool free_cast) {
  if (target->hp < 1 || player_of(target)) return true;
  if (mode == BINDING && target->immune_to_glass_bleed_hex) return true;
  // Glamour depends on the family and makes no resistance roll. The other modes must beat magic
  // resistance unless the cast is free.
  if (mode == GLAMOUR) {
    bool in_family = false;
    for (int family : GLAMOUR_FAMILIES) in_family = in_family || monsters.in_family(target->code, family);
    if (!in_family) return true;
  } else if (!free_cast && !beats_magic_resistance(caster, target)) {
    return true;
  }
  // Refusing a target without a monster entry here is what lets spell_charm use its monster
  // pointer unchecked. A creature already of the caster's alignment is refused too.
  const Monster* m = get_monster_ptr(target->id);
  return !m || const_cast<Monster*>(m)->get_align() == caster->get_align() ||
         const_cast<Monster*>(m)->get_magic_resistance() >= IMMUNE_RESISTANCE;
}

// Returns true, the failure value, so that callers can report and leave in one statement. The
// caster must not be null.
bool paralyse_failed(Sentient* caster, const std::string& spell_name, bool free_cast) {
  const std::string shown = capitalise_first_letter(spells.get_full_spell_name(spell_number(spell_name), true));
  tell(caster, std::string(1, channel(free_cast)) + " " + shown + " failed.");
  simple_send_event(caster->id, EVENT_STEAL, 0, -1, -1);
  return true;
}

// A creature the caster's side fights: another alignment that is not neutral.
bool opposed(Sentient* caster, Sentient* s) {
  // Neutral targets are spared, but a neutral caster opposes every creature that is not neutral.
  const int align = s->get_align();
  return align != caster->get_align() && align != ALIGN_NEUTRAL;
}

}  // namespace

DREL_SPELL_ROUTINE(spell_polymorph) {
  (void)target, (void)free_cast, (void)x, (void)y;
  Player* p = player_of(caster);
  if (!p) return true;
  std::vector<std::string> f;
  split(params, ":", f);
  if (f.size() < POLYMORPH_MIN_FIELDS) {
    send_message(p->id, "Failed!");
    return true;
  }
  // The mount and any earlier form end before anything is measured, so the health share and the
  // "+n" fields start from the caster's own values and not from those of the old form.
  dismount(*p);
  p->set_health(HN_POLYMORPHED, 0);
  p->set_health(HN_MOUNTAINWALK, 0);
  // A maximum of 0 would divide by zero, so it counts as full health.
  const float fraction = p->get_hp_max() > 0 ? static_cast<float>(p->hp) / static_cast<float>(p->get_hp_max()) : 1.0f;
  p->polymorph_code = static_cast<int>(parse_hex(f[1]));
  p->poly_dice = relative_field(f, 2, p->get_dmg_dice());
  p->poly_sides = relative_field(f, 3, p->get_dmg_sides());
  p->poly_thaco = relative_field(f, 4, p->get_thaco());
  p->poly_ac = relative_field(f, 5, static_cast<int>(p->get_ac()));
  p->poly_move_delay = whole_number(f[6]);
  p->poly_magic_resistance = resistance_field(f, 8, p->get_magic_resistance());
  p->poly_attack_delay = 0;
  p->poly_str_factor = real_field(f, 9);
  p->poly_dex_factor = real_field(f, 10);
  p->poly_intel_factor = real_field(f, 11);
  // Set after the poly_ fields, so the form is complete when it becomes active. The maximum read
  // next must be that of the new form.
  p->set_health(HN_POLYMORPHED, whole_number(f[0]));
  // The wounds carry over as a share of the new form's maximum.
  const int max = p->get_hp_max();
  // With 30 of 60 hp and a new maximum of 45, 22.5 is cut to 22. With 1 of 200 and a maximum of 50
  // the share is cut to 0 and raised to 1, so a living caster survives the change; one at 0 or
  // below ends at 0.
  p->hp = std::max(p->hp > 0 ? 1 : 0, static_cast<int>(fraction * static_cast<float>(max)));
  sync_polymorph(p->id);
  event_at_caster(p, spell_name);
  update_everyones_fov(p, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_charm) {
  (void)x, (void)y;
  if (!target) return true;
  // Empty parameters mean mode 0, the plain charm.
  const int mode = params.empty() ? 0 : whole_number(params);
  if (!caster || charm_fails(caster, target, mode, free_cast)) {
    tell(caster, std::string("M ") + (mode == GLAMOUR ? "Glamour" : "Charm") + " failed!");
    return true;
  }
  Monster* m = get_monster_ptr(target->id);
  // Makes the monster let go of whomever it was fighting.
  m->target_id = -1;
  // Binding changes the alignment itself and limits the monster's life to CHARM_SECONDS, with an
  // owner only if the caster is a player. The other modes leave its alignment alone and record the
  // charmer's beside a HN_CHARMED counter.
  if (mode == BINDING) {
    if (player_of(caster)) m->owner_id = caster->id;
    m->time_alive = CHARM_SECONDS;
    m->set_align(caster->get_align(), true);
  } else {
    m->charmer_align = caster->get_align();
    m->set_health(HN_CHARMED, CHARM_SECONDS);
  }
  spell_event(caster, m->x, m->y, EVENT_MAGIC, spell_number(spell_name));
  update_everyones_fov(m, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_paralyse) {
  if (!caster || !target) return true;
  if (target->hp < 1) return paralyse_failed(caster, spell_name, free_cast);
  Player* tp = player_of(target);
  // The consent rule applies when both sides are players. The caster then gets this explanation
  // and the general failure message.
  if (player_of(caster) && tp && !both_pvp(caster->id, target->id)) {
    tell(caster, "M Both you and your target must have elected to enter PvP combat for you to do that!");
    return paralyse_failed(caster, spell_name, free_cast);
  }
  // Without a parameter the hold is half the computed duration; a parameter is taken as it is.
  int d = params.empty() ? get_spell_duration(caster, target) / 2 : whole_number(params);
  const bool polymorphed = caster->get_health(HN_POLYMORPHED) != 0;
  // A roll below the target's paralysis resistance fails the spell. A polymorphed caster is spared
  // that roll's effect, but immunity, a dungeon master target and a duration of 0 still stop him.
  if (target->get_magic_resistance() >= IMMUNE_RESISTANCE || (tp && tp->dm) ||
      (int_rand(100) < target->get_resistance(MT_PARALYSE) && !polymorphed) || d == 0)
    return paralyse_failed(caster, spell_name, free_cast);
  // The order of these adjustments matters. A free cast without parameters holds for exactly 2
  // before the later steps, and a polymorphed caster raises that to 3. The race factor comes last
  // and may go below both minimums: 3 times 0.5 becomes 1.
  if (d < SHORTEST_HOLD || (free_cast && params.empty())) d = SHORTEST_HOLD;
  if (polymorphed) d = std::max(d, POLYMORPHED_HOLD);
  if (tp) d = static_cast<int>(std::trunc(sc.get_race_paralysis_mult(tp->race) * static_cast<float>(d)));
  target->set_health(HN_HELD, d);
  if (tp) make_paralyzed(tp->id, d);
  send_event(target->map_level, caster->id, x, y, EVENT_MAGIC, spell_number(spell_name), -1, -1);
  update_everyones_fov(target, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_mass_confuse) {
  (void)target, (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster) return true;
  event_at_caster(caster, spell_name);
  const std::string owner = get_owner_name(caster->id);
  for_each_in_sight(caster, [&](Sentient* s) {
    if (!opposed(caster, s)) return;
    // Resistance does not prevent the confusion, it weakens it: a player gets 3 instead of 7, a
    // monster 5 instead of a state without a set end.
    const bool beaten = beats_magic_resistance(caster, s);
    if (player_of(s)) {
      set_health(s->id, HN_CONFUSED, beaten ? CONFUSED_PLAYER_BEATEN : CONFUSED_PLAYER);
    } else if (Monster* m = monster_of(s)) {
      // Target and action are dropped so that the monster does not carry on with what it was
      // doing.
      m->target_id = -1;
      m->action = MA_NOTHING;
      m->set_health(HN_CONFUSED, beaten ? CONFUSED_UNTIL_CLEARED : CONFUSED_MONSTER);
      m->owner_name = owner;
    }
  });
  update_everyones_fov(caster, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_turn) {
  (void)target, (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster) return true;
  event_at_caster(caster, spell_name);
  // Copied because the caster may die during the loop, and the views around this square must be
  // refreshed all the same.
  const int cx = caster->x, cy = caster->y, level = caster->map_level;
  HeldCreature c(caster);
  bool caster_died = false;
  for_each_in_sight(caster, [&](Sentient* s) {
    // The visit cannot be broken off from inside, so the remaining creatures are skipped once the
    // caster is dead.
    if (caster_died) return;
    // A player of the caster's own alignment still counts as the other side unless they share a
    // party. Neutral creatures and those that are not undead are passed over.
    const bool other_side = s->get_align() != caster->get_align() || (player_of(s) && !same_party(caster->id, s->id));
    if (!other_side || s->get_align() == ALIGN_NEUTRAL || !s->undead()) return;
    HeldCreature t(s);
    int applied = 0;
    int result = do_combat(c.get(), t.get(), ATT_TURN, &applied, get_turn_damage(c.get(), t.get()), 0);
    // Looked up again because do_combat may run hooks that remove creatures.
    Sentient* now = t.get();
    // Must come before attack_cleanup, while hp is still the value before the blow: a monster the
    // damage would kill is not marked. One already turned does not have its counter renewed.
    if (Monster* m = monster_of(now); m && applied < m->hp && int_rand(100) < 50 && m->get_health(HN_TURNED) == 0)
      m->set_health(HN_TURNED, int_rand(4) + 4);
    // A return of 1 means the caster died. The flag holds back the view updates of each single
    // blow, as one update after the loop covers the area.
    if (attack_cleanup(c.get(), t.get(), &result, applied, ATT_TURN, CF_NO_FOV_UPDATE) == 1) caster_died = true;
  });
  update_everyones_fov(cx, cy, level);
  return false;
}

int get_turn_damage(Sentient* caster, Sentient* target) {
  if (!caster || !target || !target->undead()) return 0;
  const int roll = xdy(6, caster->lvl);
  // When the roll beats the resistance, a target with a maximum of 80 and 50 hp left takes either
  // 80, its full maximum, or 25, half of what remains. Otherwise the damage is a small roll based
  // on half the caster's level.
  if (roll > target->get_magic_resistance()) return int_rand(3) == 1 ? target->get_hp_max() : target->hp / 2;
  return int_rand(caster->lvl / 2);
}

DREL_SPELL_ROUTINE(spell_banish) {
  (void)target, (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster) return true;
  event_at_caster(caster, spell_name);
  for_each_in_sight(caster, [](Sentient* s) {
    Monster* m = monster_of(s);
    // Applies to evil monsters with a limited life, which includes those bound by an evil caster
    // through spell_charm. Their time is set to 0 and they are not removed here; monsters without
    // a running time are left alone.
    if (m && m->get_align() == ALIGN_EVIL && m->time_alive > 0) m->time_alive = 0;
  });
  return false;
}

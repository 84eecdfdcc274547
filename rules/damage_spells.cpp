// Spells that strike one creature: the magic attacks (harm, zap, the aimed bolt, the
// fireball, the vampyric touch, the death touch), the mana burn, and the two curses that do
// no damage (hex and soul trap).
#include "rules/damage_spells.h"

#include <algorithm>
#include <string>

#include "rules/combat.h"
#include "rules/creature_kind.h"
#include "rules/spell_support.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "world/creatures/sentient.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int SPELL_SIGHT = 9;
constexpr int DRAKE_FORM = 534;
constexpr int SOUL_TRAP_SECONDS = 30;
constexpr int SCROLL_HEX_TURNS = 2;

// Where and when a magic attack is shown.
enum class Shown {
  on_hit,            // at the target, after a hit or a kill
  at_target,         // at the target, before the roll
  from_caster,       // from the caster's square to the target's, before the roll
  fireball,          // a fireball flying from the caster to the target, before the roll
};

void show_before(Shown shown, Sentient* caster, Sentient* target, int spell) {
  switch (shown) {
    case Shown::at_target: spell_event(caster, target->x, target->y, EVENT_MAGIC, spell); break;
    case Shown::from_caster: spell_event(caster, caster->x, caster->y, EVENT_MAGIC, spell, target->x, target->y); break;
    case Shown::fireball:
      spell_event(caster, caster->x, caster->y, EVENT_MISSLE, MISSLE_FIREBALL, target->x, target->y);
      break;
    case Shown::on_hit: break;
  }
}

// The spell's roll against the target, after its magic resistance (a free cast is not
// scaled, and averages the caster's stats).
int scaled_roll(Sentient* caster, Sentient* target, bool free_cast, const std::string& params) {
  const int rolled = roll_spell_damage(caster, params, free_cast, nullptr, nullptr, nullptr);
  return scale_magic_damage(caster->get_intel(), target->get_magic_resistance(), rolled, free_cast);
}

struct Blow {
  int result = ATR_INVALID;
  int applied = 0;
  int cleanup = 0;  // 1: the caster died in the clean-up
};

// One magic attack through the combat rules; with `event_on_hit`, a hit or kill is shown
// at the target between the decision and the clean-up.
Blow magic_blow(HeldCreature& caster, HeldCreature& target, int word, int damage, int spell, bool event_on_hit) {
  Blow b;
  b.result = do_combat(caster.get(), target.get(), word, &b.applied, damage, 0);
  Sentient* c = caster.get();
  Sentient* t = target.get();
  if (event_on_hit && c && t && hit_or_kill(b.result)) spell_event(c, t->x, t->y, EVENT_MAGIC, spell);
  b.cleanup = attack_cleanup(c, t, &b.result, b.applied, ATT_MAGIC, 0);
  return b;
}

bool in_sight(Sentient* caster, Sentient* target) { return sees_square(caster, target->x, target->y, SPELL_SIGHT); }

// Hit points the caster drains, up to his maximum.
void drain_into(Sentient* caster, int gain) {
  const int max = caster->get_hp_max();
  if (gain <= 0 || caster->hp >= max) return;
  caster->hp = static_cast<int>(std::min<long long>(static_cast<long long>(caster->hp) + gain, max));
}

struct MagicAttack {
  int word;
  bool sight;
  Shown shown;
};

// harm, zap, the aimed bolt and the fireball: true when the spell did not take place.
bool magic_attack(const std::string& name, Sentient* caster, Sentient* target, bool free_cast,
                  const std::string& params, const MagicAttack& a) {
  if (!caster || !target) return true;
  if (a.sight && !in_sight(caster, target)) return true;
  const int spell = spell_number(name);
  show_before(a.shown, caster, target, spell);
  int damage = scaled_roll(caster, target, free_cast, params);
  if (a.shown == Shown::fireball) {
    if (free_cast)
      damage = damage * 3 / 4;
    else if (caster->get_health(HN_POLYMORPHED) != 0 && caster->polymorph_code == DRAKE_FORM)
      damage = static_cast<int>(damage * 1.5);
  }
  HeldCreature c(caster), t(target);
  magic_blow(c, t, a.word, damage, spell, a.shown == Shown::on_hit);
  return false;
}

bool is_good_monster(Sentient* s) { return s->id >= FIRST_SENTIENT_ID && s->get_align() == ALIGN_GOOD; }

}  // namespace

DREL_SPELL_ROUTINE(spell_harm) {
  (void)x, (void)y;
  return magic_attack(spell_name, caster, target, free_cast, params, {magic_word(MT_ARCANE, true), true, Shown::on_hit});
}

DREL_SPELL_ROUTINE(ability_zap) {
  (void)x, (void)y;
  return magic_attack(spell_name, caster, target, free_cast, params, {ATT_MAGIC, true, Shown::from_caster});
}

DREL_SPELL_ROUTINE(spell_lightning_bolt_autotarget) {
  (void)x, (void)y;
  return magic_attack(spell_name, caster, target, free_cast, params,
                      {magic_word(MT_LIGHTNING, true), false, Shown::from_caster});
}

DREL_SPELL_ROUTINE(spell_fireball) {
  (void)x, (void)y;
  if (!caster || !target || caster->map_level != target->map_level) return true;
  return magic_attack(spell_name, caster, target, free_cast, params,
                      {magic_word(MT_FIRE, true), true, Shown::fireball});
}

DREL_SPELL_ROUTINE(spell_vampyric_attack) {
  (void)x, (void)y;
  if (!caster || !target || !in_sight(caster, target)) return true;
  const int spell = spell_number(spell_name);
  show_before(Shown::at_target, caster, target, spell);
  const int damage = std::min(scaled_roll(caster, target, free_cast, params), target->hp);
  // The clean-up may remove the target: what it was is read now.
  const bool drains = !target->is_vampyric() && !(player_of(target) && target->undead());
  HeldCreature c(caster), t(target);
  const Blow b = magic_blow(c, t, magic_word(MT_VAMP, true), damage, spell, false);
  Sentient* now = c.get();
  if (b.cleanup != 0 || !hit_or_kill(b.result) || !drains || !now) return false;
  drain_into(now, damage / 2);
  if (player_of(now)) party_services.send_info(now->id, false);
  send_sent_update(now->id, false, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_kill) {
  (void)x, (void)y;
  if (!caster || !target || !in_sight(caster, target)) return true;
  if (target->hp < 1 || (is_good_monster(target) && player_of(caster))) {
    tell(caster, "M Zev Evid failed!");
    return true;
  }
  const int spell = spell_number(spell_name);
  show_before(Shown::at_target, caster, target, spell);
  const int damage = roll_spell_damage(caster, params, free_cast, nullptr, nullptr, nullptr);
  HeldCreature c(caster), t(target);
  const Blow b = magic_blow(c, t, magic_word(MT_VAMP, true), damage, spell, false);
  if (b.cleanup == 1) return false;
  Player* p = player_of(c.get());
  if (p && b.applied > 0 && p->hp < p->get_hp_max()) {
    drain_into(p, b.applied / 4);
    party_services.send_info(p->id, false);
  }
  return false;
}

DREL_SPELL_ROUTINE(spell_mana_burn) {
  (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  if (caster == target) {
    tell(caster, "M Mana burn failed!");
    return true;
  }
  const int spell = spell_number(spell_name);
  show_before(Shown::at_target, caster, target, spell);
  const short mana = target->mana;
  const short base = static_cast<short>(free_cast ? mana / 9 : beats_magic_resistance(caster, target) ? mana / 3 : mana / 7);
  const int damage = scale_magic_damage(caster->get_intel(), target->get_magic_resistance(), base, free_cast);
  HeldCreature c(caster), t(target);
  Blow b;
  b.result = do_combat(c.get(), t.get(), ATT_MAGIC, &b.applied, damage, 0);
  Sentient* burnt = t.get();
  if (burnt && b.applied > 0) burnt->mana = static_cast<short>(std::max(0, burnt->mana - b.applied));
  attack_cleanup(c.get(), burnt, &b.result, b.applied, ATT_MAGIC, 0);
  return false;
}

DREL_SPELL_ROUTINE(spell_hex) {
  (void)x, (void)y;
  if (!caster || !target) return true;
  if (player_of(caster) && player_of(target) && !both_pvp(caster->id, target->id)) {
    tell(caster, "M Both you and your target must have elected to enter PvP combat for you to do that!");
    return true;
  }
  int turns = get_spell_duration(caster, target);
  if (!params.empty()) turns = whole_number(params);
  const int resistance = target->get_magic_resistance();
  if (free_cast) {
    turns = SCROLL_HEX_TURNS;
  } else {
    const int i = caster->get_intel();
    if (resistance > int_rand(i / 5) + 2 * i - i / 10) turns = 0;
  }
  if (resistance >= IMMUNE_RESISTANCE || turns == 0 || target->hp < 1 || is_good_monster(target)) {
    tell(caster, std::string(1, channel(free_cast)) + " Hex failed!");
    return true;
  }
  spell_event(caster, target->x, target->y, EVENT_MAGIC, spell_number(spell_name));
  target->set_health(HN_HEXED, turns);
  if (player_of(target)) sync_health(target->id);
  update_everyones_fov(target, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_soultrap) {
  (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  Monster* m = monster_of(target);
  if (!m || m->hp <= 0 || m->get_align() == ALIGN_GOOD) {
    tell(caster, std::string(1, channel(free_cast)) + " Soultrap failed!");
    return true;
  }
  spell_event(caster, m->x, m->y, EVENT_MAGIC, spell_number(spell_name));
  m->soul_trap_timer = SOUL_TRAP_SECONDS;
  return false;
}

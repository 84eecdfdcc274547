// Services of the weapon abilities (rules/weapon_blows.h).
#include "rules/weapon_blows.h"

#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "rules/creature_kind.h"
#include "services/messages.h"

namespace {

// These helpers keep the abilities to one pattern: test the weapon, read the rage, strike, clean
// up. A WeaponBlow carries the result and damage from weapon_blow to blow_cleanup and must be
// passed to them in that order. A check that fails tells the caster and yields true, which the
// ability can return directly.
constexpr int RAGE_MIDDLE_TIER = 75, RAGE_TOP_TIER = 100;

}  // namespace

bool wields_ability_skill(Sentient* caster, const std::string& ability) {
  const Player* p = player_of(caster);
  return !p || wl.get_weapon_skill(p->weapon) == spells.get_skill(spell_number(ability));
}

bool wields_one_of(Sentient* caster, std::initializer_list<const char*> skills) {
  const Player* p = player_of(caster);
  if (!p) return true;
  const std::string skill = sc.get_skillname(wl.get_weapon_skill(p->weapon));
  for (const char* name : skills)
    if (skill == name) return true;
  return false;
}

bool wrong_weapon(Sentient* caster) {
  tell(caster, "M Incorrect weapon type!");
  return true;
}

bool aborted(Sentient* caster) {
  tell(caster, "O Aborted!");
  return true;
}

bool costs_rage(const std::string& ability) { return spells.get_cost_type(spell_number(ability)) == 'r'; }

int rage_tier(const Sentient* caster) {
  // The caster is not tested for null, so the tier must be read before a blow can end him.
  if (caster->rage < RAGE_MIDDLE_TIER) return 0;
  return caster->rage < RAGE_TOP_TIER ? 1 : 2;
}

RageStrength strength_by_rage(const std::string& ability, const Sentient* caster, const RageStrength (&tiers)[3]) {
  return tiers[costs_rage(ability) ? rage_tier(caster) : 2];
}

void clear_rage(HeldCreature& caster) {
  if (Sentient* c = caster.get()) c->rage = 0;
}

WeaponBlow weapon_blow(HeldCreature& caster, HeldCreature& target, float multiplier) {
  WeaponBlow b;
  // Both creatures are looked up at the moment of the call, so one that an earlier blow ended is
  // not reached through an old pointer.
  b.result = do_combat(caster.get(), target.get(), ATT_NORMAL, &b.applied, 0, multiplier);
  return b;
}

int blow_cleanup(HeldCreature& caster, HeldCreature& target, WeaponBlow& blow, int flags) {
  // The result goes in by address; a caller that needs the original must read it beforehand.
  return attack_cleanup(caster.get(), target.get(), &blow.result, blow.applied, ATT_NORMAL, flags);
}

Sentient* creature_on(int level, int x, int y) {
  const SMap* map = get_loaded_map(level);
  if (!map) return nullptr;
  // Just x wraps; a y beyond the edge gives no creature.
  if (map->is_continent()) map->wrap_x(x);
  return map->on_map(x, y) ? map->get_sent_at(x, y) : nullptr;
}

void tell_struck_player(Sentient* target, const std::string& text) {
  if (!player_of(target)) return;
  sync_health(target->id);
  tell(target, text);
}

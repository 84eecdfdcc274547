// The weapon abilities whose blow is followed by lightning jumping between creatures: the
// ranged chain (which heals the caster by a share of what it struck) and the blood bolt.
#include <algorithm>
#include <string>
#include <vector>

#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/field_scanner.h"
#include "common/items/item_data.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/damage_spells.h"
#include "rules/weapon_abilities.h"
#include "rules/weapon_blows.h"
#include "services/events.h"
#include "world/view/field_of_view.h"

namespace {

constexpr float CHAIN_BLOW = 2.0f, BLOODBOLT_BLOW = 1.5f;
constexpr float BLOODBOLT_LOW_RAGE = 1.1f, BLOODBOLT_MIDDLE_RAGE = 1.3f;
constexpr int CHAIN_LENGTH = 3, CHAIN_SIGHT = 9, CHAIN_JUMP = 3, CHAIN_TRIES = 10;
constexpr int HEAL_SHARE = 5;

// A blow that may not kill: a killing one leaves the target one hit point.
WeaponBlow sparing_blow(HeldCreature& caster, HeldCreature& target, float multiplier) {
  WeaponBlow blow = weapon_blow(caster, target, multiplier);
  Sentient* t = target.get();
  if (t && plain_result(blow.result) == ATR_KILL) {
    blow.applied = std::max(0, t->hp - 1);
    blow.result = ATR_HIT;
  }
  return blow;
}

// The creatures the lightning jumps between, nearest the caster first: the target and
// the evil creatures near each in turn that the caster's starting square sees.
std::vector<int> chain_list(int first_id, int level, int from_x, int from_y) {
  std::vector<int> ids;
  const SMap* map = get_loaded_map(level);
  Sentient* current = get_sent_ptr(first_id);
  while (map && current && map->can_see_with_LOS(from_x, from_y, current->x, current->y, CHAIN_SIGHT, false)) {
    ids.push_back(current->id);
    if (ids.size() == CHAIN_LENGTH) break;
    int next = -1;
    for (int tries = 0; tries < CHAIN_TRIES; ++tries) {
      next = find_npc(current->x, current->y, level, MON_MONSTER, ALIGN_EVIL, CHAIN_JUMP, NpcSearch::matching, current->id);
      if (next < 0 || std::find(ids.begin(), ids.end(), next) == ids.end()) break;
      next = -1;
    }
    current = next < 0 ? nullptr : get_sent_ptr(next);
  }
  return ids;
}

// The strikes from the last listed creature back to the first, each one die weaker. The
// hit points the caster gains, or -1 when he died.
int strike_chain(HeldCreature& caster, const std::vector<int>& ids, const std::string& spell_name, bool free_cast,
                 const std::string& params) {
  int heal = 0;
  const int spell = spell_number(spell_name);
  int dice = 0, sides = 0, bonus = 0;
  roll_spell_damage(caster.get(), params, free_cast, &dice, &sides, &bonus);
  for (size_t k = ids.size(), i = 0; k-- > 0; ++i) {
    Sentient* c = caster.get();
    Sentient* it = get_sent_ptr(ids[k]);
    if (!c || !it) break;
    const Sentient* before = k > 0 ? get_sent_ptr(ids[k - 1]) : c;
    const int fx = before ? before->x : c->x, fy = before ? before->y : c->y;
    send_event(c->map_level, c->id, it->x, it->y, EVENT_MAGIC, spell, fx, fy);
    const int rolled = clamp_to_int(static_cast<long long>(xdy(dice - static_cast<int>(i), sides)) + bonus);
    const int damage = scale_magic_damage(c->get_intel(), it->get_magic_resistance(), rolled, free_cast);
    HeldCreature t(it);
    int applied = 0;
    int result = do_combat(c, it, magic_word(MT_LIGHTNING, false), &applied, damage, 0);
    if (attack_cleanup(caster.get(), t.get(), &result, applied, ATT_MAGIC, CF_NO_FOV_UPDATE) == 1) return -1;
    heal += applied / HEAL_SHARE;
  }
  return heal;
}

bool bloodbolt_weapon(Sentient* caster, const std::string& spell_name) {
  const Player* p = player_of(caster);
  if (!p) return true;
  const int skill = spells.get_skill(spell_number(spell_name));
  if (sc.get_skillname(skill) == "hexblades") return wl.get_weapon_skill(p->weapon) == skill;
  return wields_one_of(caster, {"polearms", "longswords", "maces"});
}

}  // namespace

DREL_SPELL_ROUTINE(ability_lightning_bolt_ranged_chain) {
  (void)x, (void)y;
  if (!caster || !target) return true;
  if (!wields_ability_skill(caster, spell_name)) return wrong_weapon(caster);
  const int start_x = caster->x, start_y = caster->y, level = caster->map_level;
  const int first_id = target->id;
  HeldCreature c(caster), t(target);
  WeaponBlow blow = sparing_blow(c, t, CHAIN_BLOW);
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) == 1) return false;
  const int heal = strike_chain(c, chain_list(first_id, level, start_x, start_y), spell_name, free_cast, params);
  Sentient* now = c.get();
  if (heal > 0 && now && now->get_health(HN_WOUNDED) == 0)
    now->hp = static_cast<int>(std::min<long long>(static_cast<long long>(now->hp) + heal, now->get_hp_max()));
  update_everyones_fov(start_x, start_y, level);
  if (no_combat(plain_result(blow.result))) {
    if (heal >= 0) tell(now, "O Aborted!");
    return true;
  }
  return false;
}

DREL_SPELL_ROUTINE(ability_bloodbolt) {
  // The chain that follows is a spell of its own: never free.
  (void)x, (void)y, (void)free_cast;
  if (!caster || !target) return true;
  const int tx = target->x, ty = target->y, level = caster->map_level;
  if (!bloodbolt_weapon(caster, spell_name)) return wrong_weapon(caster);
  if (player_of(caster)) tell(caster, "O Attack with " + spells.get_full_spell_name(spell_name, true) + "!");
  const bool rage_tiers = spell_name == "bb" && costs_rage(spell_name);
  float multiplier = BLOODBOLT_BLOW;
  if (rage_tiers && rage_tier(caster) == 0) multiplier = BLOODBOLT_LOW_RAGE;
  if (rage_tiers && rage_tier(caster) == 1) multiplier = BLOODBOLT_MIDDLE_RAGE;
  HeldCreature c(caster), t(target);
  WeaponBlow blow = sparing_blow(c, t, multiplier);
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) == 1) return true;
  if (plain_result(blow.result) == ATR_HIT)
    spell_chain_lightning(spell_name, c.get(), creature_on(level, tx, ty), false, tx, ty, params);
  else if (Sentient* now = c.get())
    update_everyones_fov(now, -1, -1, -1);
  if (no_combat(plain_result(blow.result)) && player_of(c.get())) return aborted(c.get());
  if (rage_tiers) clear_rage(c);
  return false;
}

// The weapon abilities that strike one creature: Slice'N'Dice, the backstab, the quivering
// palm, cleave, disarm, taunt and the point blank headshot.
#include "rules/weapon_abilities.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/message_colours.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/carrying.h"
#include "rules/creature_kind.h"
#include "rules/experience.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "rules/weapon_blows.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/spawning.h"
#include "world/view/field_of_view.h"

namespace {

// The abilities check caster, target and, for players, the weapon, then strike through weapon_blow
// and settle the blow with blow_cleanup. Lasting effects are laid on between those two calls,
// while the result is still the one the combat rules gave. Since a blow can end either creature,
// both are kept in HeldCreature and asked for again with get(), which may give null. Returning
// true means the ability did not take place.
constexpr int SND_BLOWS = 3;
constexpr float SND_MULTIPLIER = 1.1f;
constexpr int BACKSTAB_BONUS = 1000;
constexpr int STUN_TURNS = 5, DISARM_TURNS = 5;
constexpr int HEADWOUND_TURNS = 7, HAMSTRING_TURNS = 4;


// The backstab misses its mark: one draw in eight, and against a player more often the
// heavier his armour.
bool backstab_fails(Sentient* target) {
  if (int_rand(8) == 0) return true;
  const Player* p = player_of(target);
  // A monster faces the first draw alone.
  if (!p) return false;
  // Both draws must be passed, so the chances combine: for grade 'h' the miss comes to 1/8 + 7/8 x
  // 1/2, about 56%; for 'm' about 42% and for 'l' 30%.
  switch (wl.get_grade(p->armour)) {
    case 'h': return int_rand(100) < 50;
    case 'm': return int_rand(3) == 1;
    case 'l': return int_rand(5) == 1;
    default: return false;
  }
}

// The to-hit of the caster for one blow, raised or lowered by a bonus.
void add_to_hit(Sentient* caster, int bonus) {
  // Monsters keep their to-hit in thaco, other creatures in thaco_bonus. The sum is made in long
  // long so that it cannot overflow before the clamp. A null caster is passed over, which the
  // backstab relies on when it takes its bonus back after the blow.
  if (Monster* m = monster_of(caster)) {
    m->set_thaco(clamp_to_short(static_cast<long long>(m->thaco) + bonus));
  } else if (caster) {
    caster->thaco_bonus = clamp_to_int(static_cast<long long>(caster->thaco_bonus) + bonus);
  }
}

// The ammunition of a point blank shot: what the player has readied when it is the kind
// his weapon fires and he holds it, else the weapon's own kind; none for a weapon that
// fires nothing.
Item shot_ammunition(Player& p) {
  const Item type = wl.get_ammo_type(p.weapon);
  // An invalid item tells the headshot that the weapon needs no ammunition.
  if (!type.isValid()) return Item();
  // Base codes are compared, so a readied variant of the right kind is kept. The weapon's own kind
  // is returned even when the player holds none of it; the caller must check the quantity.
  if (!p.ammo.isValid() || get_player_item_qty(p.id, p.ammo) == 0 || get_base_code(p.ammo) != get_base_code(type))
    return type;
  return p.ammo;
}

// A monster struck on the head is thrown back as far again from the caster, when that
// square is free for it and it could have got there by its own steps: never through a wall.
void knock_back(Sentient* caster, Sentient* target) {
  Monster* m = monster_of(target);
  if (!m || m->large) return;
  SMap* map = level_of(m);
  if (!map) return;
  // The square mirrors the caster's across the monster: caster at x 10 and monster at 11 gives 12,
  // monster at 12 gives 14. On a continent x must be wrapped before the map test, or a throw over
  // the seam would be taken as off the map.
  int nx = 2 * m->x - caster->x;
  const int ny = 2 * m->y - caster->y;
  if (map->is_continent()) map->wrap_x(nx);
  if (!map->on_map(nx, ny) || !map->notblocked(nx, ny, m->mover())) return;
  const int length = chebyshev_distance(caster->x, caster->y, m->x, m->y);
  // The free landing square is not enough; the carrying must reach it within the same distance
  // that lay between caster and monster.
  if (!Carrying(*map, m, m->x, m->y, length, m->mover()).lands(nx, ny)) return;
  move_mob(m, nx, ny);
  m->set_health(HN_HAMSTRUNG, HAMSTRING_TURNS);
  update_everyones_fov(m, -1, -1, -1);
}

}  // namespace

DREL_SPELL_ROUTINE(ability_sliceNdice) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  if (!wields_ability_skill(caster, spell_name)) return wrong_weapon(caster);
  tell(caster, "O Attack with Slice'N'Dice!");
  // The place is noted before the blows because the caster may be gone when the views are
  // refreshed from it.
  const int level = caster->map_level, cx = caster->x, cy = caster->y;
  HeldCreature c(caster), t(target);
  WeaponBlow blow;
  for (int i = 0; i < SND_BLOWS; ++i) {
    blow = weapon_blow(c, t, SND_MULTIPLIER);
    // The clean-up runs first in this test, so the result compared is the one it may have
    // rewritten. Whatever is not a plain hit, a kill included, ends the series.
    if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) != 0 || plain_result(blow.result) != ATR_HIT) break;
  }
  update_everyones_fov(cx, cy, level);
  return no_combat(plain_result(blow.result)) ? aborted(c.get()) : false;
}

DREL_SPELL_ROUTINE(ability_backstab) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  Player* p = player_of(caster);
  if (p) {
    if (!wields_ability_skill(caster, spell_name)) return wrong_weapon(caster);
    // Monsters need neither the weapon nor the hiding, and a dungeon master is excused the hiding.
    if (p->get_health(HN_HIDING) == 0 && !p->is_dm()) {
      tell(caster, "M Must be hidden to backstab!");
      return true;
    }
  }
  HeldCreature c(caster), t(target);
  WeaponBlow blow;
  if (backstab_fails(target)) {
    tell(caster, "M Backstab failed!");
    // A failed backstab still strikes one blow, but without the to-hit bonus, the stealth
    // multiplier or the chance to improve the skill.
    blow = weapon_blow(c, t, 0);
    blow_cleanup(c, t, blow, CF_NO_COUNTERS);
  } else {
    // A monster's backstab is its plain blow: the multiplier comes of a player's stealth.
    const int stealth = common_config.get_int("skill_SK_STEALTH");
    // Whole tens of stealth count: 87.5 gives a multiplier of 8, and 100 gives 10.
    const float multiplier = p ? static_cast<float>(std::trunc(p->get_skill(stealth) / 10.0)) : 0.0f;
    add_to_hit(caster, BACKSTAB_BONUS);
    blow = weapon_blow(c, t, multiplier);
    // The bonus is for this one blow and must come off again before the clean-up, whatever the
    // result. It goes through c.get() because the caster may not have outlived the blow.
    add_to_hit(c.get(), -BACKSTAB_BONUS);
    if (blow.applied > 0) tell(c.get(), "O Backstabbed!");
    if (blow_cleanup(c, t, blow, ABILITY_FLAGS) == 0 && player_of(c.get())) bump_skill(c.id(), stealth, -1, -1, 0);
  }
  return no_combat(plain_result(blow.result)) ? aborted(c.get()) : false;
}

DREL_SPELL_ROUTINE(ability_qp) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  if (!wields_ability_skill(caster, spell_name)) return wrong_weapon(caster);
  tell(caster, "O Attack with Quivering Palm!");
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, 2.0f);
  Sentient* struck = t.get();
  // The result must be read before the clean-up, which may rewrite it, and the target may be gone
  // even though the blow was struck.
  if (struck && plain_result(blow.result) == ATR_HIT) {
    struck->set_health(HN_QP, STUN_TURNS);
    tell_struck_player(struck, "M You have been beaten into submission!");
    tell(c.get(), "O The target is in complete shock!");
    struck->qp_count = 0;
  }
  // A caster who died in the clean-up has used the ability, so this leaves before the abort test.
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS) == 1) return false;
  return no_combat(plain_result(blow.result)) ? aborted(c.get()) : false;
}

DREL_SPELL_ROUTINE(ability_cleave) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  if (player_of(caster)) {
    if (!wields_one_of(caster, {"polearms", "longswords", "axes"})) return wrong_weapon(caster);
    tell(caster, "O Attack with Cleave!");
  }
  // The multiplier, then the turns cleaved and bleeding.
  constexpr RageStrength tiers[3] = {{1.2f, 2, 1}, {1.5f, 3, 2}, {2.0f, 5, 3}};
  // Paid in rage, a cleave at 80 rage takes the middle row: multiplier 1.5, cleaved for 3 turns,
  // bleeding for 2. One not paid in rage takes the last row.
  const RageStrength s = strength_by_rage(spell_name, caster, tiers);
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, s.multiplier);
  Sentient* struck = t.get();
  if (struck && plain_result(blow.result) == ATR_HIT) {
    struck->set_health(HN_CLEAVED, s.turns1);
    struck->set_health(HN_WOUNDED, s.turns2);
    tell(c.get(), "O The target has been severly wounded!");
    tell_struck_player(struck, sprintf_to_string("M You have been cleaved and are %cbleeding profusely!", COLOUR_WARNING));
  }
  // A refused blow leaves here with the rage untouched; a miss goes on and loses it. When the
  // caster died, clear_rage finds no creature and does nothing.
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS) == 0 && no_combat(plain_result(blow.result))) return aborted(c.get());
  if (costs_rage(spell_name)) clear_rage(c);
  return false;
}

DREL_SPELL_ROUTINE(ability_disarm) {
  (void)spell_name, (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  if (player_of(caster)) {
    if (!wields_one_of(caster, {"shortswords", "foils"})) return wrong_weapon(caster);
    // The rage is demanded between players alone; disarming a monster needs none.
    if (player_of(target) && caster->rage < 100) {
      tell(caster, "M Requires 100 rage in PvP!");
      return true;
    }
    tell(caster, "O Attack with Disarm!");
  }
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, 2.0f);
  Sentient* struck = t.get();
  if (struck && plain_result(blow.result) == ATR_HIT) {
    bool disarmed = true;
    if (Player* victim = player_of(struck)) {
      Item* slot = nullptr;
      // The weapon is tried before the shield, and one item at most is lost. With a cursed weapon
      // and an ordinary shield, the shield goes; with nothing that can be taken, the disarm fails.
      for (Item* held : {&victim->weapon, &victim->shield})
        if (!slot && holds(*held) && !is_cursed(*held)) slot = held;
      if (slot) {
        *slot = Item();
        sync_arms(victim->id);
        tell(victim, "M You have been disarmed!");
      } else if (Sentient* cc = c.get()) {
        send_message(cc->id, "Disarm had no effect!");
        disarmed = false;
      }
    }
    if (disarmed) {
      tell(c.get(), "O Target disarmed!");
      set_health(struck->id, HN_DISARMED, DISARM_TURNS);
      // A tipsy monster is stunned as well, and the tipsiness is used up, so a second disarm does
      // not stun it again for the same cause.
      if (monster_of(struck) && struck->get_health(HN_TIPSY) != 0) {
        struck->set_health(HN_QP, STUN_TURNS);
        struck->set_health(HN_TIPSY, 0);
        tell(c.get(), "O The target is in complete shock!");
      }
    }
  }
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS) == 1) return false;
  return no_combat(plain_result(blow.result)) ? aborted(c.get()) : false;
}

DREL_SPELL_ROUTINE(ability_taunt) {
  (void)spell_name, (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target || !player_of(caster)) return true;
  tell(caster, "O Attack with Taunt!");
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, 0.1f);
  Monster* m = monster_of(t.get());
  // The threat entered under the caster's name equals the monster's full hit points, far beyond
  // what a blow at a tenth of its strength would suggest. It is entered before the clean-up, while
  // the monster can still be reached.
  if (m && c.get() && plain_result(blow.result) == ATR_HIT) m->map_threat(c.get()->name, m->get_hp_max());
  blow_cleanup(c, t, blow, ABILITY_FLAGS);
  return false;
}

DREL_SPELL_ROUTINE(ability_headshot) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  Item ammunition;
  if (Player* p = player_of(caster)) {
    if (!wields_ability_skill(caster, spell_name)) return wrong_weapon(caster);
    ammunition = shot_ammunition(*p);
    // This catches the case where shot_ammunition fell back on a kind the player does not hold. An
    // invalid item passes, as does a monster, which is not asked for ammunition.
    if (ammunition.isValid() && get_player_item_qty(p->id, ammunition) < 1) {
      tell(caster, "M Out of ammo (" + wl.get_name(ammunition) + ")!");
      return true;
    }
    tell(caster, "O Attack with Point Blank Headshot!");
    // The shot is set for the length of the blow and its clean-up and is emptied after them; a
    // return added in between would leave it set.
    p->active_shot = ammunition;
  }
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, 2.0f);
  Sentient* struck = t.get();
  if (struck && plain_result(blow.result) == ATR_HIT) {
    if (player_of(struck)) tell(struck, "M You have suffered a headwound and are bleeding profusely!");
    struck->set_health(HN_WOUNDED, HEADWOUND_TURNS);
    tell(c.get(), "O The target has been severely wounded!");
    // The throw comes before the clean-up and needs both creatures, since its direction is taken
    // from the caster's square.
    if (Sentient* shooter = c.get()) knock_back(shooter, struck);
  }
  const int died = blow_cleanup(c, t, blow, ABILITY_FLAGS);
  Player* shooter = player_of(c.get());
  if (shooter) shooter->active_shot = Item();
  if (died == 1) return false;
  // A shot at nothing costs no ammunition, while a hit or a miss uses up one.
  if (plain_result(blow.result) == ATR_NOTHING) {
    tell(c.get(), "M Nothing there!");
  } else if (shooter && ammunition.isValid()) {
    remove_item(shooter->id, ammunition, 1, true);
  }
  return no_combat(plain_result(blow.result)) ? aborted(c.get()) : false;
}

// The weapon abilities that reach the creatures around their target: the flurry of blows,
// the thunderclap and the melee sweep.
#include <algorithm>
#include <string>
#include <vector>

#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "rules/weapon_abilities.h"
#include "rules/weapon_blows.h"
#include "services/events.h"
#include "services/messages.h"
#include "world/creatures/sentient.h"
#include "world/view/field_of_view.h"

namespace {

// A first blow falls on the chosen target, or on the whole group for the sweep, and the
// surrounding squares are then searched for more creatures to strike. Squares are looked up afresh
// before a blow, because an earlier one may have killed or moved whoever stood there. The blows
// are cleaned up without touching the views, which are refreshed together at the end. The level
// and the squares needed later are noted before the first blow.
constexpr int FLURRY_MAX_TRIES = 30;
constexpr float FLURRY_FADE = 0.125f;
constexpr int FLURRY_BLEED_TURNS = 4;
constexpr int SWEEP_SKILL = 60;
constexpr int SWEEP_RAGE = 8, RAGE_COOLOFF = 15;


// The flurry's further blows strike creatures like the first target: alive, hostile, seen,
// and fair game.
bool flurry_may_strike(Sentient* caster, Sentient* s, bool first_was_player) {
  if (!s || s->hp < 1 || s == caster) return false;
  const bool is_player = player_of(s) != nullptr;
  // A flurry begun on a monster does not spill over to players, nor the other way round.
  if (is_player != first_was_player || !s->is_visible()) return false;
  // Among monsters just the evil ones are struck; players must be outside the caster's party and
  // both open to player combat.
  if (!is_player) return s->get_align() == ALIGN_EVIL;
  return !same_party(caster->id, s->id) && both_pvp(caster->id, s->id);
}

// The creatures a thunderclap's splash or a sweep strikes around the caster: not himself,
// alive, of another side and not of his party.
bool hostile_bystander(Sentient* caster, Sentient* s) {
  if (!s || s == caster || s->hp < 1) return false;
  // Alignment spares monsters of the caster's own side; it is not asked of players, whom the party
  // test covers.
  if (monster_of(s) && s->get_align() == caster->get_align()) return false;
  return !same_party(caster->id, s->id);
}

// The thunderclap's stun: confusion for a player, holding for a monster.
void stun(Sentient* s, int hold, int confusion) {
  if (player_of(s)) {
    s->set_health(HN_CONFUSED, confusion);
    sync_health(s->id);
  } else {
    s->set_health(HN_HELD, hold);
  }
}

// The flurry's further blows, after a first one that landed: up to `blows` at creatures
// next to the caster (the first try at the first target's square), each weaker than the
// last.
void further_blows(HeldCreature& c, int level, int first_x, int first_y, HeldCreature& first, bool first_was_player,
                   int blows, bool bleeding) {
  int landed = 0;
  // Squares are drawn at random and may be empty or hold the same creature again, so the number of
  // tries is capped. With one foe beside the caster, about one draw in eight finds him.
  for (int tries = 1;; ++tries) {
    const int d = int_rand(8);
    // The clean-up of the previous blow may have ended the caster, so he is asked for again in
    // each round.
    Sentient* caster = c.get();
    if (!caster) return;
    int sx = first_x, sy = first_y;
    if (tries == 1) {
      // The first target is followed to where it stands now; if it is gone, the square it held
      // before the first blow is tried.
      if (Sentient* f = first.get()) sx = f->x, sy = f->y;
    } else {
      sx = caster->x + NEIGHBOUR_DX[d];
      sy = caster->y + NEIGHBOUR_DY[d];
    }
    Sentient* s = creature_on(level, sx, sy);
    if (flurry_may_strike(caster, s, first_was_player)) {
      // The wound is dealt before the blow and does not depend on its landing.
      if (bleeding && int_rand(100) < 50) s->set_health(HN_WOUNDED, FLURRY_BLEED_TURNS);
      HeldCreature t(s);
      // The strengths run 1.0, 0.875, 0.75 and so on, down to 0.5 for a fifth blow. The count
      // rises with each blow struck, hit or miss.
      WeaponBlow blow = weapon_blow(c, t, 1.0f - static_cast<float>(landed) * FLURRY_FADE);
      if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) == 1) return;
      ++landed;
    }
    // The test stands at the end, so one try is made even when the number of blows is zero or
    // less.
    if (tries >= FLURRY_MAX_TRIES || landed >= blows) return;
  }
}

}  // namespace

DREL_SPELL_ROUTINE(ability_flurry) {
  (void)free_cast, (void)x, (void)y;
  if (!caster || !target) return true;
  const bool flu = spell_name == "flu";
  bool bleeding = false;
  if (player_of(caster)) {
    if (flu && !wields_one_of(caster, {"axes", "longswords", "maces"})) return wrong_weapon(caster);
    if (spell_name == "snd" && !wields_one_of(caster, {"foils", "shortswords"})) return wrong_weapon(caster);
    if (flu) {
      tell(caster, "O Attack with Flurry!");
    } else {
      tell(caster, "O Attack with " + spells.get_full_spell_name(spell_name, false) + "!");
      // Bleeding belongs to players using this routine under another name than "flu"; monsters do
      // not cause it.
      bleeding = true;
    }
  }
  const int level = caster->map_level, cx = caster->x, cy = caster->y;
  const int first_x = target->x, first_y = target->y;
  const bool first_was_player = player_of(target) != nullptr;
  const bool rage = flu && costs_rage(spell_name);
  // Rage is judged as the cast found it, before any blow.
  const int fewer = !rage ? 0 : rage_tier(caster) == 0 ? 2 : rage_tier(caster) == 1 ? 1 : 0;
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, 1.0f);
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) == 1) return false;
  if (hit_or_kill(blow.result)) {
    // The draw gives 3 to 5 further blows, or the parameter fixes them. At 50 rage, a draw of 4
    // leaves 2.
    const int blows = (params.empty() ? int_rand(3) + 3 : whole_number(params)) - fewer;
    further_blows(c, level, first_x, first_y, t, first_was_player, blows, bleeding);
  } else if (no_combat(plain_result(blow.result))) {
    // A refused blow leaves before the rage is cleared; a miss does not.
    return aborted(c.get());
  }
  if (rage) clear_rage(c);
  update_everyones_fov(cx, cy, level);
  return false;
}

DREL_SPELL_ROUTINE(ability_thunderclap) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  if (player_of(caster)) {
    if (!wields_one_of(caster, {"polearms", "axes", "maces", "blessed maces"})) return wrong_weapon(caster);
    tell(caster, "O Attack with Thunderclap!");
  }
  // The multiplier, then the turns a monster is held and a player confused.
  constexpr RageStrength tiers[3] = {{1.3f, 2, 3}, {1.5f, 3, 4}, {2.0f, 4, 6}};
  const RageStrength s = strength_by_rage(spell_name, caster, tiers);
  const bool rage = costs_rage(spell_name);
  // The splash is laid around the target's square, which must be noted now because the blow may
  // kill or move the target.
  const int level = caster->map_level, centre_x = target->x, centre_y = target->y;
  HeldCreature c(caster), t(target);
  WeaponBlow blow = weapon_blow(c, t, s.multiplier);
  Sentient* struck = t.get();
  if (struck && plain_result(blow.result) == ATR_HIT) {
    stun(struck, s.turns1, s.turns2);
    Monster* m = monster_of(struck);
    // A stunned monster that is not of good alignment loses its present target and takes the
    // caster's side through the owner name.
    if (m && m->get_align() != ALIGN_GOOD) {
      m->owner_name = get_owner_name(c.id());
      m->target_id = -1;
    }
  }
  // This is judged before the clean-up, which may rewrite the result; the event and the splash
  // both depend on it.
  const bool landed = hit_or_kill(blow.result);
  if (Sentient* cc = c.get(); cc && landed) spell_event(cc, cc->x, cc->y, EVENT_THUNDERCLAP, 0);
  if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) == 1) return true;
  if (!landed) {
    if (no_combat(plain_result(blow.result)) && player_of(c.get())) return aborted(c.get());
  } else {
    // The target's own square is left out, so the first target is not struck again unless it has
    // moved to a neighbouring one.
    for (int i = 0; i < 8; ++i) {
      Sentient* cc = c.get();
      Sentient* bystander = creature_on(level, centre_x + NEIGHBOUR_DX[i], centre_y + NEIGHBOUR_DY[i]);
      if (!cc || !hostile_bystander(cc, bystander)) continue;
      HeldCreature b(bystander);
      WeaponBlow splash = weapon_blow(c, b, 0.75f);
      // The splash is weaker in damage, but its stun lasts as long as the main blow's.
      if (Sentient* hit = b.get(); hit && plain_result(splash.result) == ATR_HIT) stun(hit, s.turns1, s.turns2);
      if (blow_cleanup(c, b, splash, ABILITY_FLAGS_NO_VIEW) == 1) break;
    }
  }
  if (rage) clear_rage(c);
  if (Sentient* cc = c.get()) update_everyones_fov(cc->x, cc->y, cc->map_level);
  return false;
}

DREL_SPELL_ROUTINE(ability_melee_aoe) {
  (void)free_cast, (void)x, (void)y, (void)params;
  if (!caster || !target) return true;
  // A polymorphed player is excused both the weapon and the skill test.
  if (Player* p = player_of(caster); p && p->get_health(HN_POLYMORPHED) == 0) {
    if (!wields_one_of(caster, {"polearms", "axes", "maces", "blessed maces", "longswords", "unarmed"}))
      return wrong_weapon(caster);
    if (p->get_skill(wl.get_weapon_skill(p->weapon)) < SWEEP_SKILL) {
      tell(caster, sprintf_to_string("M Insufficient skill - requires %d%% in your equipped weapon skill!", SWEEP_SKILL));
      return true;
    }
  }
  tell(caster, "O Attack with " + spells.get_full_spell_name(spell_name, false) + "!");
  const int level = caster->map_level, cx = caster->x, cy = caster->y;
  // The centre first, then its neighbours.
  std::vector<std::pair<int, int>> squares{{target->x, target->y}};
  for (int i = 0; i < 8; ++i) squares.emplace_back(target->x + NEIGHBOUR_DX[i], target->y + NEIGHBOUR_DY[i]);
  // The creatures are counted before the first blow so that the strength can be shared out: four
  // foes take a quarter each. The share stays fixed although some may fall during the sweep.
  int count = 0;
  for (const auto& [sx, sy] : squares)
    if (hostile_bystander(caster, creature_on(level, sx, sy))) ++count;
  HeldCreature c(caster);
  for (const auto& [sx, sy] : squares) {
    // With no one to strike, this also keeps the division by count from being reached.
    if (count == 0) break;
    Sentient* cc = c.get();
    Sentient* s = creature_on(level, sx, sy);
    // The test is repeated here because an earlier blow may have removed a creature that was
    // counted.
    if (!cc || !hostile_bystander(cc, s)) continue;
    HeldCreature t(s);
    WeaponBlow blow = weapon_blow(c, t, 1.0f / static_cast<float>(count));
    if (Player* p = player_of(c.get())) {
      // Rage grows by 8 for each creature struck, hit or miss, so three give 24. The cap is
      // applied before the narrowing to short, and the gain comes before the clean-up, which the
      // caster may not survive.
      p->rage = static_cast<short>(std::min(MAX_RAGE, p->rage + SWEEP_RAGE));
      p->cooloffs[CO_RAGE] = RAGE_COOLOFF;
    }
    if (blow_cleanup(c, t, blow, ABILITY_FLAGS_NO_VIEW) == 1) break;
  }
  update_everyones_fov(cx, cy, level);
  return false;
}

// The abilities that move or break things: the charge, which rushes the caster up to four
// squares and strikes whatever stopped it, and the bash, which forces a locked door or
// chest.
#include <algorithm>
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "rules/chest_opening.h"
#include "rules/creature_kind.h"
#include "rules/damage_spells.h"
#include "rules/square_moves.h"
#include "rules/status_effects.h"
#include "rules/weapon_abilities.h"
#include "rules/weapon_blows.h"
#include "services/events.h"
#include "services/messages.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/spawning.h"
#include "world/levels/map_feature.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int CHARGE_SKILL = 40;
constexpr int PLAYER_RUSH = 4, MONSTER_RUSH = 3;
constexpr int CHARGE_HAMSTRING = 4;
constexpr float CHARGE_MULTIPLIER = 1.1f, FULL_RAGE_MULTIPLIER = 3.0f;
constexpr int RAGE_PER_STEP = 5, RAGE_CEILING = 100;
constexpr int RAGE_COOLOFF_SECONDS = 15;
constexpr int DEFAULT_BASH_RAND = 200;
constexpr int SHATTER_ODDS = 6;

int sign(int v) { return (v > 0) - (v < 0); }

// The square stops a rush: blocked, a way out of the level, a barrier, the level's edge,
// another region, or a closed lock.
bool stops_rush(const SMap& map, int x, int y, int region) {
  if (x <= 0 || y <= 0 || x >= map.width - 1 || y >= map.height - 1) return true;
  if (!map.notblocked(x, y, Mover::walker) || map.feature_is_barrier(x, y, true)) return true;
  if (map.get_region(x, y) != region) return true;
  switch (map.get_feat_typ(x, y)) {
    case TRIG_EXIT:
    case TRIG_TELE:
    case TRIG_LOCK_NOPICK: return true;
    case TRIG_LOCK: return map.get_feat_val(x, y) != 0;
    default: return false;
  }
}

// A player may charge with a melee weapon he is trained in (a beast's form needs no
// training); monsters always may.
bool may_charge(Player* p) {
  if (!p) return true;
  if (wl.is_ranged(p->weapon)) {
    tell(p, "M Incorrect weapon type!");
    return false;
  }
  const bool beast = p->get_health(HN_WEREWOLF_FORM) != 0 || p->get_health(HN_POLYMORPHED) != 0;
  if (!beast && p->get_skill(wl.get_weapon_skill(p->weapon)) < CHARGE_SKILL) {
    tell(p, "M Insufficient skill - requires " + std::to_string(CHARGE_SKILL) + "% in your equipped weapon skill!");
    return false;
  }
  return true;
}

// A charge that struck raises the rage by 5 for each step beyond the first, over the cost
// the cast is about to take (the total at most 100 after it).
void charge_rage(HeldCreature& caster, int spell, int steps) {
  Sentient* c = caster.get();
  if (!c) return;
  const long long cost = spells.get_mana_req(spell);
  const long long raised = static_cast<long long>(c->rage) + cost + RAGE_PER_STEP * steps - RAGE_PER_STEP;
  c->rage = clamp_to_short(std::min(raised, cost + RAGE_CEILING));
  if (Player* p = player_of(c)) p->cooloffs[CO_RAGE] = RAGE_COOLOFF_SECONDS;
}

void strike_at_impact(HeldCreature& caster, const std::string& spell_name, int ix, int iy, int steps) {
  Sentient* c = caster.get();
  Sentient* struck = creature_on(c->map_level, ix, iy);
  if (!struck || struck == c) return;
  if (!(player_of(struck) && struck->is_dm() && !c->is_dm())) {
    struck->set_health(HN_HAMSTRUNG, CHARGE_HAMSTRING);
    if (player_of(struck)) sync_health(struck->id);
  }
  const bool full_rage = c->get_health(HN_ASCENDANCE) != 0;
  HeldCreature t(struck);
  WeaponBlow blow = weapon_blow(caster, t, full_rage ? FULL_RAGE_MULTIPLIER : CHARGE_MULTIPLIER);
  blow_cleanup(caster, t, blow, ABILITY_FLAGS_NO_VIEW);
  const int spell = spell_number(spell_name);
  if (spells.get_cost_type(spell) == 'r' && hit_or_kill(blow.result) && steps > 0) charge_rage(caster, spell, steps);
  c = caster.get();
  if (c && full_rage)
    explosion(c->id, ix, iy, c->map_level, 1, (c->get_dex() + c->get_str()) / 4, 2);
}

}  // namespace

DREL_SPELL_ROUTINE(ability_charge) {
  (void)target, (void)free_cast, (void)params;
  if (!caster) return true;
  Player* p = player_of(caster);
  if (!may_charge(p)) return true;
  if (caster->get_health(HN_PILOT) != 0 || caster->get_health(HN_PASSENGER) != 0) {
    if (p) send_message(p->id, "Not now!");
    return true;
  }
  const int dx = sign(x - caster->x), dy = sign(y - caster->y);
  SMap* map = level_of(caster);
  if ((dx == 0 && dy == 0) || !map) {
    if (p) send_message(p->id, "Failed!");
    return true;
  }
  const int start_x = caster->x, start_y = caster->y, level = caster->map_level;
  const int region = map->get_region(start_x, start_y);
  int free_x = start_x, free_y = start_y, steps = 0;
  bool impact = false;
  // Whatever stands right after the last step still stops the rush and is struck; a rush
  // that finds that square open too ran out without an impact.
  const int most = p ? PLAYER_RUSH : MONSTER_RUSH;
  for (int looked = 0; looked <= most; ++looked) {
    const int nx = free_x + dx, ny = free_y + dy;
    if (stops_rush(*map, nx, ny, region)) {
      impact = true;
      break;
    }
    if (looked == most) break;
    free_x = nx, free_y = ny;
    ++steps;
  }
  spell_event(caster, start_x, start_y, EVENT_MAGIC, spell_number(spell_name));
  HeldCreature c(caster);
  if (steps > 0) {
    if (p)
      send_player_to_xy(p->id, free_x, free_y, false);
    else if (Monster* m = monster_of(caster))
      move_mob(m, free_x, free_y);
  }
  if (impact && c.get()) strike_at_impact(c, spell_name, free_x + dx, free_y + dy, steps);
  update_everyones_fov(start_x, start_y, level);
  return false;
}

DREL_SPELL_ROUTINE(ability_bash) {
  (void)spell_name, (void)target, (void)free_cast, (void)params;
  Player* p = player_of(caster);
  if (!p) return true;
  if (wl.is_ranged(p->weapon)) {
    tell(p, "M Can't bash with the equipped weapon!");
    return true;
  }
  SMap* map = level_of(p);
  if (!map) return true;
  int bash_rand = server_config.get_int("bash_rand");
  if (bash_rand <= 0) bash_rand = DEFAULT_BASH_RAND;
  const bool forced = int_rand(bash_rand) < p->get_str();
  // Only what the caster stands next to can be forced.
  const bool in_reach = map->on_map(x, y) && chebyshev_distance(p->x, p->y, x, y) <= 1;
  const Item top = in_reach ? map->get_item_code(x, y) : Item();
  bool failed = false;
  const bool chest = in_reach && chest::is_chest(top);
  if (chest) {
    if ((get_modifier(top) & chest::LOCKED) == 0) {
      tell(p, "M The " + wl.get_name(top) + " is already unlocked.");
      return true;
    }
    if (forced) {
      tell(p, "M You manage to force the lock on the chest!");
      map->set_item_code(x, y, chest::with_modifier(top, get_modifier(top) - chest::LOCKED));
      int cx = x, cy = y;
      if (SMap* level = chest::level_in_reach(p->id, cx, cy)) chest::open(p->id, *level, cx, cy, p->map_level);
    } else {
      failed = true;
    }
  } else {
    const int feature = in_reach ? map->get_feat_typ(x, y) : FEATURE_NONE;
    if (feature == TRIG_LOCK && map->get_feat_val(x, y) == 1) {
      if (forced) {
        map->set_feat_val(x, y, 0);
        update_everyones_fov(p, -1, -1, -1);
        tell(p, "M The door flies open!");
      } else {
        failed = true;
      }
    } else if (feature == TRIG_LOCK) {
      tell(p, "M The door is already unlocked.");
      return true;
    } else if (feature == TRIG_LOCK_NOPICK) {
      tell(p, "M This door is unbreakable!");
      return true;
    } else {
      tell(p, "M Nothing there!");
      return true;
    }
  }
  const int id = p->id;
  send_event(p->map_level, id, x, y, EVENT_HIT, 1, x, y);
  if (failed) {
    tell(p, "M Bash failed.");
    SMap* still = level_of(p);
    if (chest && still && int_rand(SHATTER_ODDS) == 1 && still->remove_second_item(x, y))
      tell(p, "M You hear a muffled shatter!");
  }
  if (!p->dm) make_visible(id);
  return false;
}

// Lightning that travels: the bolt along a line of squares, and the chain that jumps from
// creature to creature (also cast by the line when it strikes a held creature).
#include <algorithm>
#include <string>
#include <vector>

#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/creature_kind.h"
#include "rules/damage_spells.h"
#include "rules/spell_support.h"
#include "rules/spells.h"
#include "services/events.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/lookups.h"
#include "world/levels/map_feature.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int BOLT_SQUARES = 5, BOLT_SIGHT = 5;
constexpr int CHAIN_SIGHT = 9, CHAIN_JUMP_SIGHT = 3, CHAIN_JUMP_REACH = 9;
constexpr int CHAIN_STRIKES = 5;
// A data file may ask for any number of strikes; a chain against a creature that heals
// from lightning would then never end.
constexpr int MAX_CHAIN_STRIKES = 100;
constexpr float CHAIN_NEAREST_LIMIT = 100;
constexpr int MAX_LAG = 35;
const char* const HELD_CHAIN_NAME = "vog";
const char* const HELD_CHAIN_PARAMS = "6d6 + intelligence /20:3";

// A lightning strike through the combat rules; 1 when the caster died in the clean-up.
int lightning_blow(HeldCreature& caster, HeldCreature& victim, int damage) {
  int applied = 0;
  int result = do_combat(caster.get(), victim.get(), magic_word(MT_LIGHTNING, false), &applied, damage, 0);
  return attack_cleanup(caster.get(), victim.get(), &result, applied, ATT_MAGIC, CF_NO_FOV_UPDATE);
}

// What stops the bolt on a square: a wall, or a closed lock or barrier.
bool stops_bolt(const SMap& map, int x, int y) {
  if (tiledata.is_blocking(static_cast<unsigned>(map.get_tile(x, y)))) return true;
  const int type = map.get_feat_typ(x, y);
  return map.get_feat_val(x, y) != 0 && (type == TRIG_LOCK || type == TRIG_LOCK_NOPICK || type == TRIG_BARRIER);
}

// The damage multiplier of a chain that grows as the caster's health falls.
double desperation(float health_fraction) {
  if (health_fraction < 0.1f) return 1.5;
  if (health_fraction < 0.2f) return 1.4;
  if (health_fraction < 0.3f) return 1.3;
  if (health_fraction < 0.4f) return 1.2;
  if (health_fraction < 0.5f) return 1.1;
  return 1.0;
}

// The nearest creature an evil caster's chain may jump to from (x, y): players first, then
// good characters, each other than `current`, near and in sight.
Sentient* nearest_good_creature(SMap& map, int x, int y, int current) {
  Sentient* best = nullptr;
  float best_distance = CHAIN_NEAREST_LIMIT;
  auto consider = [&](Sentient* s) {
    if (!s || s->id == current || !s->is_visible()) return;
    if (!within_range(x, y, map.level, s->x, s->y, s->map_level, CHAIN_JUMP_REACH)) return;
    if (!map.can_see_with_LOS(x, y, s->x, s->y, CHAIN_JUMP_SIGHT, false)) return;
    const float d = distance(x, y, s->x, s->y);
    if (d < best_distance) {
      best_distance = d;
      best = s;
    }
  };
  for (const auto& [id, s] : map.players_here) {
    const Player* p = player_of(s);
    if (p && p->hp > 0 && p->lag_count <= MAX_LAG) consider(s);
  }
  for (const auto& [id, s] : map.good_npcs) consider(s);
  return best;
}

// Where the chain jumps next from the creature it just struck, standing on (x, y).
Sentient* next_link(Sentient* caster, SMap& map, int x, int y, Sentient* current) {
  const int current_id = current ? current->id : -1;
  switch (caster->get_align()) {
    case ALIGN_GOOD: return get_sent_ptr(find_npc(x, y, map.level, MON_MONSTER, ALIGN_EVIL, CHAIN_JUMP_SIGHT, NpcSearch::matching, current_id));
    case ALIGN_EVIL: return nearest_good_creature(map, x, y, current_id);
    // Creatures of no side have no foe to jump to: the lightning strikes the same one again.
    default: return current;
  }
}

}  // namespace

DREL_SPELL_ROUTINE(spell_lightning_bolt_directional) {
  (void)target;
  if (!caster) return true;
  const int level = caster->map_level, cx = caster->x, cy = caster->y;
  SMap* map = get_loaded_map(level);
  wrap_aim(map, cx, x);
  const int dx = int_sign(x - cx), dy = int_sign(y - cy);
  if (dx == 0 && dy == 0) {
    tell(caster, "M Invalid direction!");
    return true;
  }
  HeldCreature held(caster);
  int ex = cx, ey = cy;
  for (int count = 0; count < BOLT_SQUARES && map; ++count) {
    int nx = ex + dx;
    const int ny = ey + dy;
    if (map->is_continent()) map->wrap_x(nx);
    // The bolt ends at the edge of a level that does not wrap.
    if (!map->on_map(nx, ny)) break;
    if (stops_bolt(*map, nx, ny)) {
      ex = nx;
      ey = ny;
      break;
    }
    if (!map->can_see_with_LOS(cx, cy, nx, ny, BOLT_SIGHT, false)) break;
    ex = nx;
    ey = ny;
    Sentient* c = held.get();
    Sentient* s = map->get_sent_at(nx, ny);
    if (c && s) {
      const int rolled = roll_spell_damage(c, params, free_cast, nullptr, nullptr, nullptr);
      HeldCreature victim(s);
      if (lightning_blow(held, victim, scale_magic_damage(c->get_intel(), s->get_magic_resistance(), rolled, free_cast)) == 1)
        break;
      Sentient* still = victim.get();
      if (still && held.get() && still->get_health(HN_HELD) != 0)
        spell_chain_lightning(HELD_CHAIN_NAME, held.get(), still, false, still->x, still->y, HELD_CHAIN_PARAMS);
      if (!held.get()) break;
    }
    map = get_loaded_map(level);
  }
  send_event(level, -1, cx, cy, EVENT_MAGIC, spell_number(spell_name), ex, ey);
  update_everyones_fov(cx, cy, level);
  return false;
}

DREL_SPELL_ROUTINE(spell_chain_lightning) {
  (void)x, (void)y;
  if (!caster || !target) return true;
  std::vector<std::string> fields;
  split(params, ":", fields);
  int strikes = option_field(fields, 1, CHAIN_STRIKES);
  const bool grows = fields.size() > 2 && fields[2] == "1";
  const int hp_max = caster->get_hp_max();
  const float health = hp_max > 0 ? static_cast<float>(caster->hp) / static_cast<float>(hp_max) : 1.0f;
  const std::string strength = sc.get_stat_name(1);
  const bool unscaled = !strength.empty() && params.find(strength) != std::string::npos;
  const int spell = spell_number(spell_name);
  if (spell_name == "bb" && spells.get_cost_type(spell) == 'r') {
    if (caster->rage < 75)
      strikes -= 2;
    else if (caster->rage < 100)
      strikes -= 1;
    strikes = std::max(strikes, 1);
  } else if (strikes <= 0) {
    tell(caster, "M Spell failed!");
    return true;
  }
  strikes = std::min(strikes, MAX_CHAIN_STRIKES);

  const int level = caster->map_level, start_x = caster->x, start_y = caster->y;
  HeldCreature held(caster);
  HeldCreature current(target);
  int px = start_x, py = start_y;
  int made = 0;
  while (made < strikes) {
    Sentient* c = held.get();
    Sentient* cur = current.get();
    SMap* map = get_loaded_map(level);
    if (!c || !cur || !map || !map->can_see_with_LOS(px, py, cur->x, cur->y, CHAIN_SIGHT, false)) break;
    send_event(level, c->id, px, py, EVENT_MAGIC, spell, cur->x, cur->y);
    int dice = 0, sides = 0, bonus = 0;
    roll_spell_damage(c, params, free_cast, &dice, &sides, &bonus);
    int damage = clamp_to_int(static_cast<long long>(xdy(dice - made, sides)) + bonus);
    if (!unscaled) damage = scale_magic_damage(c->get_intel(), cur->get_magic_resistance(), damage, free_cast);
    if (grows) damage = trunc_to_int(damage * desperation(health));
    px = cur->x;
    py = cur->y;
    if (lightning_blow(held, current, damage) == 1) {
      update_everyones_fov(start_x, start_y, level);
      return false;
    }
    c = held.get();
    map = get_loaded_map(level);
    ++made;
    if (!c || !map) break;
    current = HeldCreature(next_link(c, *map, px, py, current.get()));
  }
  if (made == 0) {
    tell(held.get(), "M Spell failed!");
    return true;
  }
  if (Sentient* c = held.get()) update_everyones_fov(c, -1, -1, -1);
  return false;
}

// Spells that strike every creature in an area: the spray cone with its six kinds of
// square, the earthquake, and the explosion scripts and charges set off.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/creature_kind.h"
#include "rules/damage_spells.h"
#include "rules/spell_support.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "world/creatures/sentient.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int SPRAY_SIGHT = 7;
// Angles are in degrees, distances in squares. Five rays leave the caster at -33, -18, -3, 12 and
// 27 degrees from the aim (the next, 42, is past the edge), and each is sampled at 0, 0.5, 1 and
// so on up to 4.5.
constexpr double SPRAY_HALF_WIDTH = 33, SPRAY_RAY_STEP = 15, SPRAY_REACH = 5, SPRAY_STEP = 0.5;
constexpr int QUAKE_RADIUS = 4;
constexpr int ARCANE_DISEASE_TURNS = 15;
constexpr int QUAKE_CONFUSION_TURNS = 10;

bool is_merchant_or_container(Sentient* s) {
  const Monster* m = monster_of(s);
  return m && (m->container || m->typ == MON_MERCHANT);
}

void sync_if_player(Sentient* s) {
  if (player_of(s)) sync_health(s->id);
}

// The creature a spray square affects, after the checks every square handler makes first.
Sentient* spray_victim(Sentient* caster, int cx, int cy, int px, int py, int level) {
  SMap* map = get_loaded_map(level);
  if (!map || !caster || !map->can_see_with_LOS(cx, cy, px, py, SPRAY_SIGHT, false)) return nullptr;
  Sentient* s = map->get_sent_at(px, py);
  if (!s || s->is_dm() || s->hp <= 0) return nullptr;
  // Between two players alignment does not count: both_pvp must hold and they must not share a
  // party. In every other pairing a shared alignment spares the creature.
  const bool both_players = player_of(caster) && player_of(s);
  if (s->get_align() == caster->get_align() && !both_players) return nullptr;
  if (both_players && (!both_pvp(caster->id, s->id) || same_party(caster->id, s->id))) return nullptr;
  return s;
}

// One magic attack of an area spell; 1 when the caster died in its clean-up.
int area_blow(Sentient* caster, Sentient* victim, int word, int damage) {
  // Both creatures are held across do_combat, and the clean-up asks the holders again instead of
  // using the pointers passed in.
  HeldCreature c(caster), v(victim);
  int applied = 0;
  int result = do_combat(c.get(), v.get(), word, &applied, damage, 0);
  // The callers spell_spray and spell_earthquake refresh everyone's view once after their last
  // square, so the single blow passes CF_NO_FOV_UPDATE.
  return attack_cleanup(c.get(), v.get(), &result, applied, ATT_MAGIC, CF_NO_FOV_UPDATE);
}

void spray_damage(Sentient* caster, Sentient* victim, bool free_cast, const char* formula, int word) {
  // The roll is scaled by the caster's intelligence against the victim's magic resistance before
  // it becomes a blow. The result of area_blow is dropped here, since spray_area itself checks
  // after each square whether the caster is still there.
  const int rolled = roll_spell_damage(caster, formula, free_cast, nullptr, nullptr, nullptr);
  area_blow(caster, victim, word, scale_magic_damage(caster->get_intel(), victim->get_magic_resistance(), rolled, free_cast));
}

// Whether the earthquake shakes this creature.
struct QuakeRule {
  // Lets the quake strike the caster himself and players of his alignment who are not his foes;
  // monsters of his alignment are spared either way.
  bool include_allies = false;
  // Set for the two quake events: flyers then get a chance to escape, and the blow uses the arcane
  // word instead of fire.
  bool quake_kind = true;
};

bool quake_strikes(Sentient* caster, Sentient* s, const QuakeRule& rule) {
  if (!player_of(s) && !monster_of(s)) return false;
  if (is_merchant_or_container(s)) return false;
  // Settled before the alignment test, which would otherwise take the caster for an ally of
  // himself.
  if (s == caster) return rule.include_allies;
  if (s->get_align() == caster->get_align()) {
    const bool both_players = player_of(caster) && player_of(s);
    const bool foes = !same_party(caster->id, s->id) && both_pvp(caster->id, s->id);
    if (!both_players || !(foes || rule.include_allies)) return false;
  }
  // A neutral creature is struck only when a player casts.
  if (s->get_align() == ALIGN_NEUTRAL && !player_of(caster)) return false;
  // Last of the tests, so the draw is made only for a flyer that would otherwise be struck; it is
  // hit when the draw gives 1.
  if (rule.quake_kind && s->is_flying() && int_rand(4) != 1) return false;
  return true;
}

// Radii come from data files and scripts: a box never needs more than the largest level.
int sane_radius(int r) { return std::clamp(r, 0, MAX_MAP_SIZE); }

// The columns of the area within the radius of x that lie on the level, each once. A
// continent wraps east-west, so an area wider than it is every column once: a creature by
// the seam is not struck twice. Scripts choose x, so the edges are reckoned wide.
std::vector<int> area_columns(const SMap& map, int x, int radius) {
  std::vector<int> columns;
  std::vector<bool> taken(static_cast<size_t>(std::max(0, map.width)), false);
  // Counted in long long, since x plus or minus the radius may leave the range of int.
  for (long long sx = static_cast<long long>(x) - radius; sx <= static_cast<long long>(x) + radius; ++sx) {
    if (sx < INT_MIN || sx > INT_MAX) continue;
    int wx = static_cast<int>(sx);
    if (map.is_continent()) map.wrap_x(wx);
    // With a width of 100, x 98 and radius 3, a continent gives 95 to 99, then 0 and 1; a level
    // that does not wrap stops at 99.
    if (wx < 0 || wx >= map.width || taken[static_cast<size_t>(wx)]) continue;
    taken[static_cast<size_t>(wx)] = true;
    columns.push_back(wx);
  }
  return columns;
}

}  // namespace

// Calls the handler once for each square of a cone from (cx, cy) towards (tx, ty). The handler
// does its own checks of sight and victim; this walk settles only which squares are offered and in
// what order, ray by ray from the inside out.
void spray_area(Sentient* caster, int cx, int cy, int level, int tx, int ty, bool free_cast, SprayHandler handler) {
  const SMap* map = get_loaded_map(level);
  if (!map || !handler) return;
  wrap_aim(map, cx, tx);
  HeldCreature held(caster);
  // An aim at the caster's own square would give angle 0, a spray along growing x; spell_spray
  // refuses that aim beforehand.
  const double angle = std::atan2(ty - cy, tx - cx) * 180 / 3.14159265;
  std::vector<std::pair<int, int>> visited;
  for (double a = angle - SPRAY_HALF_WIDTH; a <= angle + SPRAY_HALF_WIDTH; a += SPRAY_RAY_STEP) {
    const double rad = a * 6.2831853 / 360;
    for (double r = 0; r < SPRAY_REACH; r += SPRAY_STEP) {
      // Adding 0.5 before the cut to int rounds to the nearest square. From (10, 10) aimed along
      // growing x, the ray at -33 degrees reaches 13.77, 7.55 at distance 4.5, which is square
      // (14, 8).
      int px = static_cast<int>(std::cos(rad) * r + cx + 0.5);
      const int py = static_cast<int>(std::sin(rad) * r + cy + 0.5);
      // Looked up again at each step, because a handler may have run since; the spray ends if the
      // level is gone.
      map = get_loaded_map(level);
      if (!map) return;
      if (map->is_continent()) map->wrap_x(px);
      if ((px == cx && py == cy) || !map->on_map(px, py)) continue;
      const std::pair<int, int> square{px, py};
      // Half steps and neighbouring rays land on the same square repeatedly; without this list one
      // creature would be struck several times by one spray.
      if (std::find(visited.begin(), visited.end(), square) != visited.end()) continue;
      visited.push_back(square);
      handler(held.get(), cx, cy, px, py, level, free_cast);
      // A blow can cost the caster his life in its clean-up, and the remaining squares need him.
      if (!held.get()) return;
    }
  }
}

void spray_sleep(Sentient* caster, int cx, int cy, int px, int py, int level, bool) {
  Sentient* s = spray_victim(caster, cx, cy, px, py, level);
  if (!s || int_rand(10) > 4 || s->get_magic_resistance() > IMMUNE_RESISTANCE - 1) return;
  const int turns = scale_magic_damage(caster->get_intel(), s->get_magic_resistance(), 10, false);
  // Adds to a sleep already running, whereas the poison spray sets its count anew.
  s->set_health(HN_ASLEEP, s->get_health(HN_ASLEEP) + turns);
  sync_if_player(s);
}

void spray_bleed(Sentient* caster, int cx, int cy, int px, int py, int level, bool) {
  Sentient* s = spray_victim(caster, cx, cy, px, py, level);
  if (!s || s->get_magic_resistance() > IMMUNE_RESISTANCE - 1) return;
  const int wounded = s->get_health(HN_WOUNDED);
  // Only a count of 0 to 2 is raised to 3: a deeper wound is not lessened, and a negative count is
  // left alone.
  if (wounded < 0 || wounded > 2) return;
  s->set_health(HN_WOUNDED, 3);
  sync_if_player(s);
}

void spray_poison(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast) {
  Sentient* s = spray_victim(caster, cx, cy, px, py, level);
  if (!s || s->undead() || s->get_health(HN_PROTECTION) != 0 || is_merchant_or_container(s)) return;
  // The poisoning has to pass this draw, the immunity limit and a draw against poison resistance.
  // Failing any of them skips the poison alone; the damage below follows regardless.
  if (int_rand(10) < 5) {
    const int resistance = s->get_magic_resistance();
    if (resistance < IMMUNE_RESISTANCE && int_rand(100) >= s->get_resistance(MT_POISON)) {
      s->set_health(HN_POISONED, scale_magic_damage(caster->get_intel(), resistance, 20, false));
      sync_if_player(s);
    }
  }
  spray_damage(caster, s, free_cast, "1d2 + intelligence /40", ATT_MAGIC);
}

void spray_fire(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast) {
  Sentient* s = spray_victim(caster, cx, cy, px, py, level);
  if (!s || is_merchant_or_container(s)) return;
  // With an intelligence of 40 the formula gives 7 to 49 from the dice plus 2, so 9 to 51 before
  // resistance is reckoned in.
  spray_damage(caster, s, free_cast, "7d7 + intelligence /20", magic_word(MT_FIRE, false));
}

void spray_frost(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast) {
  Sentient* s = spray_victim(caster, cx, cy, px, py, level);
  if (!s || is_merchant_or_container(s)) return;
  // Set before the damage, since the victim may not outlive the blow.
  s->set_health(HN_SLOWED, get_spell_duration(caster, s));
  spray_damage(caster, s, free_cast, "3d8 + intelligence /15", magic_word(MT_COLD, false));
}

void spray_arcane(Sentient* caster, int cx, int cy, int px, int py, int level, bool free_cast) {
  Sentient* s = spray_victim(caster, cx, cy, px, py, level);
  if (!s || is_merchant_or_container(s)) return;
  // The disease comes only from a player's spray; a monster's does the damage alone.
  if (player_of(caster)) s->set_health(HN_DISEASED, ARCANE_DISEASE_TURNS);
  spray_damage(caster, s, free_cast, "7d7 + intelligence /20", ATT_MAGIC);
}

DREL_SPELL_ROUTINE(spell_spray) {
  (void)target;
  if (!caster) return true;
  // This refusal returns true, while a spray that went out returns false.
  if (x == caster->x && y == caster->y) {
    tell(caster, "M Invalid direction!");
    return true;
  }
  spell_event(caster, caster->x, caster->y, EVENT_MAGIC, spell_number(spell_name), x, y);
  // Poison is what remains when params matches none of the letters. Case matters: "f" is fire, "F"
  // is frost.
  SprayHandler handler = spray_poison;
  if (params == "z") handler = spray_sleep;
  if (params == "f") handler = spray_fire;
  if (params == "F") handler = spray_frost;
  if (params == "a") handler = spray_arcane;
  if (params == "b") handler = spray_bleed;
  HeldCreature held(caster);
  spray_area(caster, caster->x, caster->y, caster->map_level, x, y, free_cast, handler);
  if (Sentient* still = held.get()) update_everyones_fov(still, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_earthquake) {
  TraceScope trace("spell ivpy");
  (void)x, (void)y;
  if (!caster) return true;
  std::vector<std::string> fields;
  split(params, ":", fields);
  // The fields of params are formula, radius, event, allies and confusion, split at colons.
  // "5d5:6" sets the formula and a radius of 6 and leaves the rest at the defaults given here.
  const std::string formula = fields.empty() ? std::string() : fields[0];
  const int radius = sane_radius(option_field(fields, 1, QUAKE_RADIUS));
  const int event = option_field(fields, 2, EVENT_QUAKE1);
  QuakeRule rule;
  rule.include_allies = option_field(fields, 3, 0) != 0;
  const int confusion = option_field(fields, 4, 0);
  rule.quake_kind = event == EVENT_QUAKE1 || event == EVENT_QUAKE2;

  const int cx = target ? target->x : caster->x, cy = target ? target->y : caster->y;
  // Copied now because the caster may be gone by the time the final view update needs his place.
  const int level = caster->map_level, caster_x = caster->x, caster_y = caster->y;
  spell_event(caster, cx, cy, event, 0);
  SMap* map = get_loaded_map(level);
  if (!map) return false;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  map->get_box(cx, cy, radius, x0, y0, x1, y1);
  const Item reagent = spells.get_item(spell_number(spell_name));
  // Taken before the first blow, so a player pays the reagent even when the quake strikes nobody.
  if (reagent.isValid() && player_of(caster)) remove_item(caster->id, reagent, 1, false);

  HeldCreature held(caster);
  // Holds ids, as a struck creature may no longer exist. On a continent a wide box can wrap onto
  // the same column twice, and the list keeps a creature from being struck again.
  std::vector<int> struck;
  for (int sy = y0; sy <= y1; ++sy) {
    for (int sx = x0; sx <= x1; ++sx) {
      map = get_loaded_map(level);
      Sentient* c = held.get();
      if (!map || !c) return false;
      int wx = sx;
      if (map->is_continent()) map->wrap_x(wx);
      Sentient* s = map->get_sent_at(wx, sy);
      // Creatures out of sight of the centre are spared; explosion makes no such test.
      if (!s || !map->can_see_with_LOS(cx, cy, wx, sy, radius + 1, false)) continue;
      if (std::find(struck.begin(), struck.end(), s->id) != struck.end() || !quake_strikes(c, s, rule)) continue;
      struck.push_back(s->id);
      const int damage = roll_spell_damage(c, formula, free_cast, nullptr, nullptr, nullptr);
      // A confusion of 4 draws int_rand(4) and confuses on 0; a field of 0 turns the effect off.
      // It comes before the blow, which may end the victim.
      if (confusion > 0 && int_rand(confusion) == 0) s->set_health(HN_CONFUSED, QUAKE_CONFUSION_TURNS);
      if (area_blow(c, s, magic_word(rule.quake_kind ? MT_ARCANE : MT_FIRE, false), damage) == 1) return false;
    }
  }
  update_everyones_fov(caster_x, caster_y, level);
  return false;
}

// Hurts the creatures within a square box around (x, y), whatever stands between. The source must
// still exist when this starts, but it need not be at the centre, and it is not hurt itself.
void explosion(int source_id, int x, int y, int level, int radius, int dice_count, int dice_sides) {
  Sentient* source = get_sent_ptr(source_id);
  SMap* map = get_loaded_map(level);
  if (!source || !map) return;
  radius = sane_radius(radius);
  // What the explosion asks of its source is settled now: the hurt may reach scripts.
  const bool by_player = player_of(source) != nullptr;
  const int align = source->get_align();
  // Only the rows and columns on the level are walked: a huge radius ends at its edges.
  const std::vector<int> columns = area_columns(*map, x, radius);
  // With a height of 50, y 48 and radius 5 the rows are 43 to 49. A centre far off the level gives
  // a top below the bottom row, and nothing is walked.
  const int top = static_cast<int>(std::max<long long>(0, static_cast<long long>(y) - radius));
  const int bottom = static_cast<int>(std::min<long long>(map->height - 1, static_cast<long long>(y) + radius));
  for (int sy = top; sy <= bottom; ++sy) {
    for (int wx : columns) {
      map = get_loaded_map(level);
      if (!map) return;
      if (!map->on_map(wx, sy)) continue;
      Sentient* s = map->get_sent_at(wx, sy);
      // A player's explosion spares all players, and any explosion spares creatures of its
      // source's alignment.
      if (!s || s->id == source_id || (by_player && player_of(s)) || s->get_align() == align) continue;
      // The dice are thrown anew for each victim. Only a player is named as the source of the
      // hurt; otherwise -1 is passed.
      hurt(s->id, xdy(dice_count, dice_sides), "explosion", by_player ? source_id : -1, false);
    }
  }
  send_event(level, source_id, x, y, EVENT_EXPLOSION, radius, -1, -1);
  update_everyones_fov(x, y, level);
}

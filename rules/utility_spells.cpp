// Spells that help without healing: armour, light, invisibility and revealing the hidden,
// telling the caster where he is, and opening locks.
#include <cstdio>
#include <string>

#include "common/data/spells.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/spell_support.h"
#include "rules/support_spells.h"
#include "services/events.h"
#include "services/messages.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/sentient.h"
#include "world/levels/level_edits.h"
#include "world/levels/map_feature.h"
#include "world/view/field_of_view.h"

namespace {

// Each routine here refuses a cast by returning true before it has changed anything, and returns
// false once the spell has been worked. A routine that goes ahead alters the creature or the map
// first, shows the magic event, and refreshes the views where light, visibility or a lock may have
// changed what others see. Armour acts on its target and the unlocking on the square (x, y); the
// others work from the caster.
constexpr int DEFAULT_ARMOUR = 3, DEFAULT_LIGHT = 3, DEFAULT_INVISIBILITY = 20;
constexpr int REVEAL_RADIUS = 4, REVEAL_SIGHT = 5;

// The caster is dereferenced unchecked, so a routine must have ruled out null before calling this.
void event_at_caster(Sentient* caster, const std::string& spell_name) {
  spell_event(caster, caster->x, caster->y, EVENT_MAGIC, spell_number(spell_name));
}

// The parameter text as a number, the fallback when it is empty.
int number_or(const std::string& params, int fallback) { return params.empty() ? fallback : whole_number(params); }

// A creature the reveal uncovers: hidden from the caster's sight, not immune to magic nor
// to being revealed, and no dungeon master.
bool revealable(Sentient* caster, Sentient* s) {
  // Resistance at or above the immunity threshold bars the reveal, as does being in plain view
  // already.
  if (s == caster || s->get_magic_resistance() >= IMMUNE_RESISTANCE || s->is_visible()) return false;
  if (player_of(s) && s->is_dm()) return false;
  // A count of -1 bars the reveal, so the clearing in spell_reveal does not overwrite it.
  return s->get_health(HN_INVISIBLE) != -1;
}

bool is_locked_chest(const Item& item) {
  // The -1 code is ruled out first, so that the base code and modifier are read from a real item.
  // LOCKED is tested as a bit because the modifier may carry other values beside it.
  return item.intVal() != -1 && get_base_code(item) == BASE_CHEST && (get_modifier(item) & chest::LOCKED) != 0;
}

}  // namespace

DREL_SPELL_ROUTINE(spell_armour) {
  (void)x, (void)y, (void)free_cast;
  Player* p = player_of(target);
  if (!caster || !p) {
    tell(caster, "M No effect!");
    return true;
  }
  const int v = number_or(params, DEFAULT_ARMOUR);
  // The bonus is raised to v, not added to: a bonus of 1 becomes 3 with the default, while a bonus
  // of 5 stays 5. The spell counts as cast either way.
  if (p->ac_bonus < v) {
    p->ac_bonus = v;
    sync_health(p->id);
  }
  spell_event(caster, p->x, p->y, EVENT_MAGIC, spell_number(spell_name));
  return false;
}

DREL_SPELL_ROUTINE(spell_light) {
  (void)x, (void)y, (void)free_cast, (void)target;
  Player* p = player_of(caster);
  if (!p) return true;
  p->set_torch(clamp_to_short(number_or(params, DEFAULT_LIGHT)));
  event_at_caster(p, spell_name);
  update_everyones_fov(p, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_invisibility) {
  (void)x, (void)y, (void)free_cast, (void)target;
  if (!caster) return true;
  const int asked = whole_number(params);
  // Zero or a negative number falls back to 20 turns here, whereas spell_light takes a given "0"
  // as it stands.
  const int turns = asked > 0 ? asked : DEFAULT_INVISIBILITY;
  Player* p = player_of(caster);
  if (p) {
    const SMap* map = level_of(p);
    // The map is checked before the torch is put out, so a refused cast leaves the player's light
    // burning. Monsters skip both steps.
    if (map && map->is_ctf()) {
      tell(p, "M No invis allowed on CTF maps!");
      return true;
    }
    p->extinguish_torch();
  }
  caster->set_health(HN_INVISIBLE, turns);
  event_at_caster(caster, spell_name);
  update_everyones_fov(caster, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_reveal) {
  (void)x, (void)y, (void)free_cast, (void)target, (void)params;
  if (!caster || !level_of(caster)) return true;
  event_at_caster(caster, spell_name);
  bool revealed = false;
  visit_creatures_in_sight(caster, REVEAL_RADIUS, REVEAL_SIGHT, [&](Sentient* s) {
    if (!revealable(caster, s)) return;
    // Hiding and invisibility are both ended; clearing one alone could leave the creature unseen
    // through the other.
    s->set_health(HN_HIDING, 0);
    s->set_health(HN_INVISIBLE, 0);
    if (player_of(s)) {
      tell(s, "M You have been revealed!");
      sync_health(s->id);
    }
    revealed = true;
  });
  // The flag gathers the whole visit into one refresh of the views, and none when nobody was
  // uncovered. The cast succeeds in both cases.
  if (revealed) update_everyones_fov(caster, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_locate) {
  (void)x, (void)y, (void)free_cast, (void)target, (void)params;
  if (!caster) return true;
  const Player* p = player_of(caster);
  const int skill = spells.get_skill(spell_number(spell_name));
  const SMap* map = level_of(caster);
  char text[160];
  // The order matters: a negative skill number must be stopped before it reaches get_skill. Full
  // mastery adds the level's name and the time; at 99.9 the caster still gets bare co-ordinates.
  // snprintf cuts a long name to fit the buffer.
  if (p && skill >= 0 && p->get_skill(skill) == 100.0f && map)
    std::snprintf(text, sizeof text, "M Co-ordinates: %d %d, %s. The time is %d:%02d.", caster->x, caster->y,
                  map->get_name().c_str(), get_hour(), get_min());
  else
    std::snprintf(text, sizeof text, "M Co-ordinates: %d %d", caster->x, caster->y);
  tell(caster, text);
  event_at_caster(caster, spell_name);
  return false;
}

DREL_SPELL_ROUTINE(spell_unlock) {
  (void)target, (void)params;
  Player* p = player_of(caster);
  SMap* map = level_of(p);
  if (!p || !map || !map->on_map(x, y)) return true;
  const Item top = map->get_item_code(x, y);
  if (is_locked_chest(top)) {
    if (!free_cast) {
      const float skill = p->get_skill(spells.get_skill(spell_number(spell_name)));
      const float need = nibble_to_percent(get_to_mod(top));
      // With a need of 60, a skill of 59 fails and 60 succeeds; a skill of 100 opens the chest
      // whatever the need. A free cast skips the comparison, and trigger locks below have none.
      if (need > skill && skill < 100.0f) {
        tell(p, "M Unlock failed - too difficult!");
        return true;
      }
    }
    tell(p, "M Unlocked!");
    // The item is rebuilt with its other parts unchanged. Subtracting LOCKED is exact because
    // is_locked_chest has found that bit set; on an unlocked chest it would corrupt the modifier.
    map->set_item_code(
        x, y, make_code(get_base_code(top), get_material(top), get_to_mod(top), get_modifier(top) - chest::LOCKED));
  } else {
    const int feature = map->get_feat_typ(x, y);
    if (feature != TRIG_LOCK && feature != TRIG_LOCK_NOPICK) {
      tell(p, "M There's no lock here.");
      return true;
    }
    // This kind of lock yields to the one player whose account name is the feature's text.
    if (feature == TRIG_LOCK_NOPICK && map->get_feat_text(x, y) != p->account_name) {
      tell(p, "M This lock cannot be unlocked, even by magic!");
      return true;
    }
    reset_trigger(x, y, p->map_level, -1);
    // The feature's value is read after reset_trigger, so the message tells the state the lock has
    // now; a non-zero value is reported as locked.
    tell(p, map->get_feat_val(x, y) != 0 ? "M Locked!" : "M Unlocked!");
  }
  spell_event(p, x, y, EVENT_MAGIC, spell_number(spell_name));
  update_everyones_fov(p, -1, -1, -1);
  return false;
}

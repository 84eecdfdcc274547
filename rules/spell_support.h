#pragma once
// What the effect routines share: creatures held across calls that may remove them, lines
// to a caster, the caster's level and sight, and the attack-result tests.
#include <cstddef>
#include <string>
#include <vector>

#include "common/data/spells.h"
#include "rules/combat.h"
#include "world/creatures/lookups.h"
#include "world/creatures/sentient.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

// A creature held across calls that may reach a script: a creature of the player table or
// the monster registry is looked up again by its id (and may be gone); any other (a
// script's temporary) stays as it was handed over.
class HeldCreature {
 public:
  explicit HeldCreature(Sentient* s) : s_(s), id_(s ? s->id : -1), registered_(s && get_sent_ptr(s->id) == s) {}
  Sentient* get() {
    if (registered_) s_ = get_sent_ptr(id_);
    return s_;
  }
  int id() const { return id_; }

 private:
  Sentient* s_;
  int id_;
  bool registered_;
};

// A line to the creature's connection; monsters have none.
void tell(const Sentient* s, const std::string& text);
// The failure texts of several routines: 'O' for a free cast, 'M' otherwise.
inline char channel(bool free_cast) { return free_cast ? 'O' : 'M'; }

inline SMap* level_of(const Sentient* s) { return s ? get_loaded_map(s->map_level) : nullptr; }
// The caster sees the square from his own within the range, on his level.
bool sees_square(const Sentient* caster, int x, int y, int range);
// A continent's seam: an aim across it from the edge square continues the same way instead
// of turning back across the whole level.
void wrap_aim(const SMap* map, int cx, int& tx);
inline int spell_number(const std::string& name) { return spells.get_spell_id(name); }

// A whole-number field of a routine's option text (fields split at ':'); the fallback when
// the field is absent or empty.
int option_field(const std::vector<std::string>& fields, size_t i, int fallback);
// The leading whole number of a text, as a parameter is read (0 when there is none; held
// within the int range).
int whole_number(const std::string& text);

// The attack word of a spell: ATT_MAGIC with a magic type (MT_ARCANE is 0), and
// MT_DODGEABLE when the target may dodge it.
constexpr int magic_word(int magic_type, bool dodgeable) {
  return static_cast<int>(ATT_MAGIC) + magic_type + (dodgeable ? MT_DODGEABLE : 0);
}

// The result without the critical-hit mark.
inline int plain_result(int result) { return result >= ATR_CRITICAL ? result - ATR_CRITICAL : result; }
inline bool hit_or_kill(int result) {
  const int r = plain_result(result);
  return r == ATR_HIT || r == ATR_KILL;
}

// The event of a spell on one square, or travelling to (tx, ty), on the caster's level.
void spell_event(const Sentient* caster, int x, int y, int type, int subtype, int tx = -1, int ty = -1);

// Each creature on the box of the radius around the caster (x wrapped on a continent,
// squares off the map skipped) that the caster sees within `sight`, square by square. The
// walk ends when a visit removed the caster.
template <class Visit>
void visit_creatures_in_sight(Sentient* caster, int radius, int sight, Visit visit) {
  SMap* map = level_of(caster);
  if (!map) return;
  const int id = caster->id;
  const bool registered = get_sent_ptr(id) == caster;
  int x0, y0, x1, y1;
  map->get_box(caster->x, caster->y, radius, x0, y0, x1, y1);
  for (int yy = y0; yy <= y1; ++yy) {
    for (int xx = x0; xx <= x1; ++xx) {
      int wx = xx;
      if (map->is_continent()) map->wrap_x(wx);
      if (!map->on_map(wx, yy)) continue;
      Sentient* s = map->get_sent_at(wx, yy);
      if (!s || !map->can_see_with_LOS(caster->x, caster->y, wx, yy, sight, false)) continue;
      visit(s);
      if (registered && get_sent_ptr(id) != caster) return;
    }
  }
}

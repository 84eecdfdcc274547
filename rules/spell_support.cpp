// Small services of the effect routines (rules/spell_support.h).
#include "rules/spell_support.h"

#include <cstdlib>

#include "common/net/socket.h"
#include "services/events.h"
#include "world/creatures/creature_numbers.h"

void tell(const Sentient* s, const std::string& text) {
  if (s && is_player_id(s->id) && s->id < MAX_PLAYERS) net.sckSend(s->id, text);
}

// A null caster yields a null map, which ends the test before the caster is read.
bool sees_square(const Sentient* caster, int x, int y, int range) {
  const SMap* map = level_of(caster);
  return map && map->can_see_with_LOS(caster->x, caster->y, x, y, range, false);
}

void spell_event(const Sentient* caster, int x, int y, int type, int subtype, int tx, int ty) {
  if (caster) send_event(caster->map_level, caster->id, x, y, type, subtype, tx, ty);
}

// With a width of 100, an aim from 99 at 0 becomes 100 and one from 0 at 99 becomes -1; tx may
// thus lie off the map and needs wrapping before a square is looked up.
void wrap_aim(const SMap* map, int cx, int& tx) {
  if (!map || !map->is_continent()) return;
  if (tx == 0 && cx == map->width - 1)
    tx = map->width;
  else if (tx == map->width - 1 && cx == 0)
    tx = -1;
}

// A field that is present but holds no number gives 0, not the fallback.
int option_field(const std::vector<std::string>& fields, size_t i, int fallback) {
  return i < fields.size() && !fields[i].empty() ? whole_number(fields[i]) : fallback;
}

// Reading stops at the first character that does not fit, so "12:3" gives 12; strtoll saturates on
// overflow before the clamp.
int whole_number(const std::string& text) { return clamp_to_int(std::strtoll(text.c_str(), nullptr, 10)); }

// The server's timed events at map cells ('E') and their cancelling ('e'): each becomes an
// entry of the events the play window draws, a missile for the missile type, and the
// sound of its type when the player can hear it.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "client/item_messages.h"
#include "client/local_player.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "client/sound.h"
#include "client/ui.h"
#include "common/combat_codes.h"
#include "common/event_types.h"
#include "common/log.h"
#include "world/levels/line_scan.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int NO_SOUND = -1;

// Cells are 16-bit numbers; anything beyond is no cell and would overflow the shifts.
bool on_short_grid(int v) { return v >= -32768 && v <= 32767; }

struct EventLine {
  int owner = 0, x = 0, y = 0, type = 0, subtype = 0, target_x = -1, target_y = -1, level = 0;
};

// Moves an event on a continent to the copy of the map nearest the player, and its target
// to the copy nearest the event.
void nearest_copy(EventLine& e) {
  const int width = cmap.width;
  const int half = width / 2;
  if (std::abs(e.x - me.x) > half) {
    const int shift = e.x > me.x ? -width : width;
    e.x += shift;
    e.target_x += shift;
  }
  if (std::abs(e.x - e.target_x) > half) e.target_x += e.target_x > e.x ? -width : width;
}

// The sound of an event type: the kind, whether only other beings' events make it, and
// whether it sounds whatever the distance.
struct EventSound {
  int kind = NO_SOUND;
  bool others_only = false;
  bool always = false;
};

EventSound event_sound(const EventLine& e) {
  switch (e.type) {
    case EVENT_STEP: return {SOUND_STEP, true};
    case EVENT_HIT:
    case EVENT_HIT2:
    case EVENT_CRITICAL:
      if (e.subtype == 2) return {};
      return {SOUND_WEAPON_HIT, e.subtype != 1};
    case EVENT_MISS: return {SOUND_MISS, false, true};
    case EVENT_QUAKE1:
    case EVENT_QUAKE2: return {SOUND_EARTHQUAKE, false, true};
    case EVENT_MISSLE: return e.subtype == MISSLE_FIREBALL ? EventSound{SOUND_FIREBALL, false, true} : EventSound{};
    case EVENT_TRAP: return {SOUND_TRAP};
    case EVENT_GUN: return {SOUND_MUSKET, true};
    case EVENT_LASER: return {SOUND_LASER, true};
    case EVENT_TELE: return {SOUND_TELEPORT};
    case EVENT_TELEFRAG: return {SOUND_TELEFRAG};
    case EVENT_FDEATH: return {SOUND_FEMALE_DEATH, true};
    case EVENT_MDEATH: return {SOUND_MALE_DEATH, true};
    case EVENT_WDEATH: return {SOUND_WEREWOLF_DEATH, true};
    case EVENT_BLOCKED: return {SOUND_BLOCK};
    case EVENT_PARRIED:
    case EVENT_RIPOSTE: return {SOUND_PARRY};
    case EVENT_STEAL: return {SOUND_STEAL};
    case EVENT_SHOOT: return {SOUND_ARROW_SHOT, true};
    case EVENT_THUNDERCLAP: return {SOUND_THUNDERCLAP};
    case EVENT_EXPLOSION: return {SOUND_EXPLOSION};
    default: return {};
  }
}

float event_volume(const EventLine& e) {
  float v = distance_volume_factor(me.x, me.y, e.x, e.y);
  if (e.target_x >= 0 && e.target_y >= 0) v = std::max(v, distance_volume_factor(me.x, me.y, e.target_x, e.target_y));
  return v;
}

void sound_of(const EventLine& e, float volume) {
  const bool audible = volume > 0;
  const bool own = e.owner == me.id;
  if (e.type == EVENT_MAGIC) {
    if (audible) sound.play_spell_scaled(e.subtype, volume);
    return;
  }
  const EventSound s = event_sound(e);
  if (s.kind == NO_SOUND || (s.others_only && own) || (!audible && !s.always)) return;
  sound.play_scaled(s.kind, volume);
  if (e.type == EVENT_QUAKE2 && audible) display().msg("EARTHQUAKE!");
}

void start_missile(const EventLine& e) {
  // Of the player's own missiles only a fireball's event is drawn.
  if (e.owner == me.id && e.subtype != MISSLE_FIREBALL) return;
  if (cmap.can_see_with_LOS(me.x, me.y, e.x, e.y, VIEW_RADIUS, false))
    add_missile(e.x, e.y, e.target_x, e.target_y, e.subtype);
}

}  // namespace

void handle_event(const std::string& line) {
  LineScan s(line);
  EventLine e;
  if (!(s.lit('E') && s.number(e.owner) && s.number(e.x) && s.number(e.y) && s.number(e.type) &&
        s.number(e.subtype) && s.number(e.target_x) && s.number(e.target_y) && s.number(e.level)))
    return;
  if (e.level != me.map_level) return;
  if (e.type < 0 || e.type >= NUM_EVENT_TYPES) {
    writelog("Ignored an event of unknown type %d", e.type);
    return;
  }
  if (!on_short_grid(e.x) || !on_short_grid(e.y) || !on_short_grid(e.target_x) || !on_short_grid(e.target_y)) {
    writelog("Ignored an event at %d,%d aimed at %d,%d", e.x, e.y, e.target_x, e.target_y);
    return;
  }
  if (cmap.type == CONTINENT) nearest_copy(e);
  add_event(e.owner, e.x, e.y, e.level, e.target_x, e.target_y, e.type, e.subtype);
  if (e.type == EVENT_MISSLE) start_missile(e);
  sound_of(e, event_volume(e));
}

void handle_cancel_event(const std::string& line) {
  LineScan s(line);
  int level = 0, target_x = 0, target_y = 0, type = 0, subtype = 0;
  if (!(s.lit('e') && s.number(level) && s.number(target_x) && s.number(target_y) && s.number(type) &&
        s.number(subtype)))
    return;
  cancel_event(level, target_x, target_y, type, subtype);
  if (type == EVENT_MAGIC) sound.stop_spell_sound(subtype);
}

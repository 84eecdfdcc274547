// The local player's state as the server states it: equipment, health and status lines,
// title, resurrection, level gained, staff mode, polymorph form, the ship's hull, time.
#include <climits>
#include <cmath>
#include <string>

#include "client/client_settings.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/server_text_limits.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/field_scanner.h"
#include "common/game_calendar.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/loggable.h"
#include "common/utils.h"
#include "world/creatures/reported_numbers.h"
#include "world/levels/line_scan.h"

namespace {

// A real that is a number (sent by a broken server, infinity would poison the rules).
bool finite_real(FieldScanner& scan, float& out) {
  float v = 0;
  const int before = scan.converted();
  scan.flt(v);
  if (scan.converted() == before) return false;
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

void handle_equipment(const std::string& line) { me.read_arms_sync(line); }

void handle_health(const std::string& line) {
  me.read_health_line(line);
  display().playerstats(false);
}

void handle_status(const std::string& line) {
  const std::string name = me.name;
  me.read_stats_line(line, true, nullptr, nullptr);
  if (gc_interface_mode == READY)
    display().draw_select_list(selection_list, false);
  else
    display().playerstats(false);
  if (me.name != name) {
    client_config.set("name", me.name);
    client_config.save();
  }
}

void handle_title(const std::string& line) {
  me.title = line.size() > 2 ? line.substr(2, MAX_TITLE_TEXT) : std::string();
  display().playerstats(false);
}

void handle_resurrected(const std::string&) {
  display().msg("Resurrected!");
  display().playerstats(false);
}

void handle_level_gained(const std::string& line) {
  LineScan scan(line);
  int level = 0, points = 0;
  if (!scan.lit('X') || !scan.number(level) || !scan.number(points)) return;
  input_state.level_up_notice = true;
  const long long total = static_cast<long long>(input_state.level_up_points) + points;
  input_state.level_up_points = static_cast<int>(total > INT_MAX ? INT_MAX : total < INT_MIN ? INT_MIN : total);
  display().msg("%cYou have gained a level! Hit ALT+F2 to level up and increase your stats!", COLOUR_PROGRESS);
  display().playerstats(false);
}

void handle_staff_mode(const std::string& line) {
  LineScan scan(line);
  int on = 0;
  if (!scan.lit('d') || !scan.number(on)) on = 0;
  me.dm = on != 0;
}

void handle_polymorph(const std::string& line) {
  // Each field is taken as far as the line goes; the rest keep their values.
  FieldScanner scan(line);
  char letter = 0;
  if (scan.letter(letter).failed() || letter != 'y') return;
  int code = 0;
  if (scan.hex(code).failed()) return;
  me.polymorph_code = code;
  int* const numbers[] = {&me.poly_thaco, &me.poly_ac, &me.poly_dice, &me.poly_sides, &me.poly_magic_resistance,
                          &me.poly_move_delay, &me.poly_attack_delay};
  for (int* n : numbers)
    if (scan.dec(*n).failed()) return;
  for (float* f : {&me.poly_str_factor, &me.poly_dex_factor, &me.poly_intel_factor})
    if (!finite_real(scan, *f)) return;
}

void handle_hull(const std::string& line) {
  LineScan scan(line);
  if (scan.lit('v') && scan.number(play_state.hull_strength) && scan.number(play_state.hull_percent))
    play_state.hull_percent = reported_percent(play_state.hull_percent);
  if (show_combat_messages) display().msg("Hull strength: %d", play_state.hull_strength);
}

void handle_world_time(const std::string& line) {
  // The time bar and the lighting compute from both numbers: one outside the day or the
  // moon's cycle is not taken (the server's own clock never leaves them).
  LineScan scan(line);
  int minute = 0, phase = 0;
  if (!scan.lit('t') || !scan.number(minute)) return;
  TraceScope ts("world time", false);
  if (minute < 0 || minute >= MINUTES_PER_DAY) {
    ts.log("time out of range [%s]", loggable(line).c_str());
    return;
  }
  world_time = minute;
  if (!scan.number(phase)) return;
  if (phase < 0 || phase >= MOON_CYCLE_DAYS) {
    ts.log("moon phase out of range [%s]", loggable(line).c_str());
    return;
  }
  moon_phase = phase;
}

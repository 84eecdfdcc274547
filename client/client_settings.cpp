/*
 * Defines the settings globals and fills them from client_config, which must be loaded before
 * read_start_settings runs. start_up calls it ahead of opening the window, because init takes the
 * fullscreen value set here.
 */
#include "client/client_settings.h"

#include "common/config.h"
#include "world/creatures/player.h"

ClientSettings client_settings;
int res_x = 800, res_y = 600;
bool show_combat_messages = true;

namespace {
constexpr int DEFAULT_TURN_DELAY = 200;
constexpr int LEAST_TURN_DELAY = 100;
}  // namespace

void read_start_settings() {
  const Config& c = client_config;
  ClientSettings& s = client_settings;
  s.old_lighting = c.is_true("old_lighting");
  const int turn_delay = c.get_int("turn_delay");
  // A delay below 100 falls back to 200 instead of being raised to the limit: 99 gives 200, while
  // 100 stays 100.
  client_turn_delay = turn_delay >= LEAST_TURN_DELAY ? turn_delay : DEFAULT_TURN_DELAY;
  s.disable_mouse = c.is_true("disable_mouse");
  s.show_threat = c.is_true("show_threat");
  s.dont_show_quake = c.is_true("dont_show_quake");
  s.smooth_scaling = c.is_true("smooth_scaling");
  s.rage_bar = c.get_int("rage_bar");
  show_combat_messages = !c.is_true("hide_combat_messages");
  s.old_shift_func = c.is_true("old_shift_func");
  s.old_ctrl_func = c.is_true("old_ctrl_func");
  s.old_alt_func = c.is_true("old_alt_func");
  s.fps = c.is_true("fps");
  res_x = c.get_int("res_x");
  res_y = c.get_int("res_y");
  // The two sizes fall back separately: 1024 and 0 give 1024 x 600.
  if (res_x == 0) res_x = 800;
  if (res_y == 0) res_y = 600;
  s.fullscreen = c.get_int("fullscreen");
  s.multicore = c.is_true("multicore");
}

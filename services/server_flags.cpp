/*
 * Copies rule switches and limits from the loaded configuration into globals that outlive the
 * call, so a second run works on top of the values already there.
 */
#include "services/server_flags.h"

#include "common/config.h"
#include "common/log.h"
#include "common/trace_flags.h"
#include "world/creatures/player.h"

int max_level = 0;

void load_server_flags() {
  if (server_config.is_true("permanent_death")) PERMADEATH = true;
  if (server_config.is_true("player_levels")) PLAYER_LEVELS = true;
  if (server_config.is_true("disable_level_req")) disable_level_req = true;
  if (server_config.is_true("enforced_pvp")) enforced_pvp = true;
  max_level = server_config.get_int("max_level");
  enforced_pvp_min_level = server_config.get_int("enforced_pvp_min_level");
  float stat_value = server_config.get_float("stat_value");
  // A 0 keeps the current STAT_VALUE, so a reload cannot zero it.
  if (stat_value != 0.0f) STAT_VALUE = stat_value;
  load_trace_flags(server_config);
}



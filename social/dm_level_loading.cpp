// The level words that load, unload, reload and list levels while the server runs.
#include "common/log.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_level_commands.h"
#include "social/dm_square.h"
#include "social/staff_arguments.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

bool valid_level(int n) { return n >= 0 && n < num_levels; }

// Why the level the dungeon master stands on may not be reloaded; null when it may.
const char* reload_refusal(const SMap& map, int level, int force) {
  if (level == 0) return "Doesn't work on level 0.";
  if (map.never_unload && force != 1) return "Map flagged never unload. (use reloadmap 1 to force)";
  if (map.unload_t > 0 || map.instance) return "Doesn't work with temp maps & instances.";
  if (players_on_level(level) >= 2) return "Only works if only you are logged in on this level!";
  return nullptr;
}

}  // namespace

void cmd_unload_level(CommandContext& ctx) {
  int v[2] = {-1, 0};
  StaffArgs(ctx.args).numbers(v, 2);
  const int level = v[0], force = v[1];
  if (!valid_level(level)) {
    send_message(ctx.id, "usage: unloadmap [lvl] [force]");
    return;
  }
  const SMap* map = get_loaded_map(level);
  if (!map) {
    net.sckSend(ctx.id, "M Level %d not loaded", level);
    return;
  }
  if (map->never_unload && force == 0) {
    send_message(ctx.id, "This map is flagged neverunload: are you sure?");
    net.sckSend(ctx.id, "M Use /unloadmap %d 1 to confirm", level);
    return;
  }
  const bool temporary = map->unload_t > 0 && !map->instance;
  const int rc = temporary ? unload_temp_map(level) : unload_map(level, force != 0);
  net.sckSend(ctx.id, "M unload map; rc=%d", rc);
}

void cmd_reload_own_level(CommandContext& ctx) {
  int force = -1;
  StaffArgs(ctx.args).number(force);
  DmSquare sq = dm_square(ctx.player);
  if (sq.level == 0) {
    send_message(ctx.id, "Doesn't work on level 0.");
    return;
  }
  if (!sq.map) {
    writelog("reloadmap: level %d of %s is not loaded", sq.level, sq.player.name.c_str());
    return;
  }
  if (const char* refusal = reload_refusal(*sq.map, sq.level, force)) {
    send_message(ctx.id, refusal);
    return;
  }
  // Recorded on level 0 while his own level goes, so that the unload does not count him.
  sq.player.map_level = 0;
  const int unloaded = unload_map(sq.level, true);
  // The unload and the load run scripts: the player is looked up again after each.
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  if (unloaded != 0) {
    // Nothing was unloaded: he still stands on his square of the level.
    p->map_level = static_cast<short>(sq.level);
    send_message(ctx.id, "Couldn't unload map!");
    return;
  }
  const int loaded = load_map(sq.level, true, -1);
  p = in_game_player(ctx.id);
  if (!p) return;
  if (loaded != 0) {
    // No grid holds him any more: he goes to the reset level rather than stay recorded on
    // a square of level 0 where he does not stand.
    send_message(ctx.id, "Couldn't load map! I would relog if I were you!");
    reset_player(ctx.id);
    return;
  }
  p->map_level = static_cast<short>(sq.level);
  send_player_to_xyz(ctx.id, sq.x, sq.y, sq.level);
  send_message(ctx.id, "Reloaded map ok.");
}

void cmd_load_level(CommandContext& ctx) {
  int level = -1;
  StaffArgs(ctx.args).number(level);
  if (!valid_level(level)) {
    send_message(ctx.id, "usage: loadmap [lvl]");
    return;
  }
  net.sckSend(ctx.id, "M load map; rc=%d", load_map(level, true, -1));
}

void cmd_unload_all_levels(CommandContext& ctx) {
  int unloaded = 0;
  for (int n = 0; n < num_levels; ++n) {
    const SMap* map = get_loaded_map(n);
    if (map && !map->never_unload && unload_map(n, false) == 0) ++unloaded;
  }
  int left = 0;
  for (int n = 0; n < num_levels; ++n)
    if (get_loaded_map(n)) ++left;
  net.sckSend(ctx.id, "M %d maps unloaded, %d left unloaded", unloaded, left);
}

void cmd_list_loaded_levels(CommandContext& ctx) {
  send_message(ctx.id, "loaded maps:");
  int count = 0;
  for (int n = 0; n < num_levels; ++n) {
    const SMap* map = get_loaded_map(n);
    if (!map) continue;
    net.sckSend(ctx.id, "M %s (%d,o=%s)", map->get_name().c_str(), n, map->map_owner.c_str());
    ++count;
  }
  net.sckSend(ctx.id, "M %d maps loaded", count);
}

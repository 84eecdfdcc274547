// The level words about the dungeon master's own level: a temporary cave below his feet,
// the region he stands in and the whole level revealed on his map.
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/messages.h"
#include "social/dm_level_commands.h"
#include "social/dm_square.h"
#include "world/levels/level_edits.h"
#include "world/levels/smap.h"

namespace {

// The cave's floor and wall, and the litter strewn on its floor.
constexpr const char* CAVE_TILES = "32,150";
constexpr const char* CAVE_LITTER = "33,36,39,42,176,52,45";
constexpr int CAVE_TYPE = 1;
constexpr int CAVE_MONSTER_CODES = 16;
constexpr int NO_ITEM_SPAWNER = -1;

}  // namespace

void cmd_open_temporary_cave(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  const int rc = load_temp_map(ctx.id, sq.level, sq.x, sq.y + 1, int_rand(CAVE_MONSTER_CODES), CAVE_TYPE, true,
                               CAVE_TILES, CAVE_LITTER, NO_ITEM_SPAWNER, "underground_cavern", "");
  net.sckSend(ctx.id, "M templevel rc=%d", rc);
}

void cmd_show_region(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  net.sckSend(ctx.id, "M region=%d", sq.map ? sq.map->get_region(sq.x, sq.y) : -1);
}

void cmd_reveal_level(CommandContext& ctx) { reveal_map(ctx.id, false); }

void cmd_reset_revealed_map(CommandContext& ctx) { reveal_map(ctx.id, true); }

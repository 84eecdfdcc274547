// The editing words for the tiles of the dungeon master's level: a rectangle of one tile
// from his square, his square's tile, and the tile drawn under it.
#include <algorithm>
#include <cstdint>

#include "common/data/tiles.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "social/dm_map_edit_commands.h"
#include "social/dm_square.h"
#include "social/staff_arguments.h"
#include "world/levels/level_edits.h"
#include "world/levels/smap.h"

void cmd_fill_tiles(CommandContext& ctx) {
  StaffArgs scan(ctx.args);
  int width = 0, height = 0, tile = 0;
  if (!scan.number(width) || !scan.number(height) || !scan.number(tile)) {
    send_message(ctx.id, "usage: tf  <width> <height> <tile>");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  int set = 0;
  if (sq.map) {
    // Clipped to the level first: a rectangle of any size costs at most the level's squares,
    // and its far edge is worked out in 64 bits.
    const int x_end = static_cast<int>(std::min<int64_t>(int64_t{sq.x} + width, sq.map->width));
    const int y_end = static_cast<int>(std::min<int64_t>(int64_t{sq.y} + height, sq.map->height));
    for (int x = sq.x; x < x_end; ++x)
      for (int y = sq.y; y < y_end; ++y)
        if (set_and_send_new_tile(x, y, sq.level, tile) == 0) ++set;
  }
  net.sckSend(ctx.id, "M %d tiles(s) set.", set);
}

void cmd_set_tile(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  StaffArgs scan(ctx.args);
  int tile = 0;
  if (!scan.number(tile)) {
    net.sckSend(ctx.id, "M tilenum=%d", sq.map ? sq.map->get_tile(sq.x, sq.y) : 0);
    return;
  }
  send_message(ctx.id, set_and_send_new_tile(sq.x, sq.y, sq.level, tile) == 0 ? "Set tile OK." : "Set tile failed!");
}

void cmd_set_tile_override(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  StaffArgs scan(ctx.args);
  int tile = 0;
  if (!scan.number(tile) || tile < 0 || !tiledata.is_valid_map_tile(static_cast<unsigned>(tile)) || !sq.map ||
      sq.map->set_tile_override(sq.x, sq.y, tile) != 0) {
    send_message(ctx.id, "usage: stu <tilenum>");
    return;
  }
  sq.map->save_map();
  net.sckSend(ctx.id, "N p %d %d %d %d", sq.x, sq.y, sq.level, tile);
}

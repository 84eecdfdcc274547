// The editing words for the tiles of the dungeon master's level: a rectangle of one tile
// from his square, his square's tile, and the tile drawn under it.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/data/tiles.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_map_edit_commands.h"
#include "social/dm_square.h"
#include "social/staff_arguments.h"
#include "social/staff_jobs.h"
#include "world/levels/level_edits.h"
#include "world/levels/smap.h"

namespace {

// A terraform's share of one pass: a tile counts one unit, and one more for each player on
// the level, who is told of it (TILE_UNITS_PER_LISTENER); a step keeps within about two
// milliseconds of a Release build's pass.
constexpr int UNITS_PER_STEP = 8192;
constexpr int TILE_UNITS_PER_LISTENER = 4;

// The rectangle's tiles, column by column from its corner, a step's share a pass.
class FillTiles : public StaffJob {
 public:
  FillTiles(int slot, int level, int x0, int y0, int x_end, int y_end, int tile)
      : slot_(slot), level_(level), y0_(y0), x_end_(x_end), y_end_(y_end), tile_(tile), x_(x0), y_(y0) {}

  bool step() override {
    std::vector<int> listeners;
    const int units_per_tile = 1 + TILE_UNITS_PER_LISTENER * get_players_on_level(level_, listeners);
    for (int units = 0; x_ < x_end_ && y0_ < y_end_ && units < UNITS_PER_STEP; units += units_per_tile) {
      if (set_and_send_new_tile(x_, y_, level_, tile_) == 0) ++set_;
      if (++y_ == y_end_) {
        y_ = y0_;
        ++x_;
      }
    }
    if (x_ < x_end_ && y0_ < y_end_) return false;
    net.sckSend(slot_, "M %d tiles(s) set.", set_);
    return true;
  }

 private:
  int slot_, level_, y0_, x_end_, y_end_, tile_;
  int x_, y_;
  int set_ = 0;
};

}  // namespace

void cmd_fill_tiles(CommandContext& ctx) {
  StaffArgs scan(ctx.args);
  int width = 0, height = 0, tile = 0;
  if (!scan.number(width) || !scan.number(height) || !scan.number(tile)) {
    send_message(ctx.id, "usage: tf  <width> <height> <tile>");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  // Clipped to the level first: a rectangle of any size costs at most the level's squares,
  // and its far edge is worked out in 64 bits. Off any level nothing is set.
  int x_end = sq.x, y_end = sq.y;
  if (sq.map) {
    x_end = static_cast<int>(std::min<int64_t>(int64_t{sq.x} + width, sq.map->width));
    y_end = static_cast<int>(std::min<int64_t>(int64_t{sq.y} + height, sq.map->height));
  }
  start_staff_job(ctx.id, std::make_unique<FillTiles>(ctx.id, sq.level, sq.x, sq.y, x_end, y_end, tile));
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

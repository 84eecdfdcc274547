/*
 * Works out the time a step takes on a tile and the wait between frames, from the arguments alone.
 */
#include "client/pacing.h"

#include "world/levels/cmap.h"

namespace {
constexpr int FRAMES_PER_SECOND = 35;
constexpr int SCROLL_FRAME_EXTRA = 10;
}  // namespace

int move_delay_on_tile(int base_delay, int tile, bool exempt, bool piloting) {
  if (exempt) return base_delay;
  double factor = 1.0;
  switch (tile) {
    case TILE_MUD:
    case TILE_SNOW: factor = 1.5; break;
    case TILE_FOREST:
    case TILE_SWAMP: factor = 2.0; break;
    case TILE_DEEP_WATER: factor = piloting ? 1.0 : 2.5; break;
    default: break;
  }
  // The cast drops the fraction: a base of 125 on mud gives 187.5, so 187.
  return static_cast<int>(base_delay * factor);
}

int frame_interval_ms(bool no_fps_limit, bool smooth_scrolling, int tile_size) {
  if (no_fps_limit) return 0;
  if (smooth_scrolling) return 1000 / (tile_size + SCROLL_FRAME_EXTRA);
  return 1000 / FRAMES_PER_SECOND;
}

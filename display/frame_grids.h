#pragma once
// What one frame of the play window records per window cell, kept between frames (made by
// the first frame, reset by every map-view frame): the object on the cell and how it is
// drawn, the being there, and the light, shadow and blocked marks the lighting and the
// sight test work on. Indexed by window cell; the largest visible area is 31 x 31.
#include <cstdint>
#include <vector>

#include "common/items/item.h"

constexpr int FRAME_SIDE = 31;

struct FrameCell {
  int32_t frame = 0;
  uint8_t grey = 0;
  uint8_t glow = 0;
  Item object{-1};
  uint8_t large = 0;
  Item spare1, spare2;
  int16_t facing = 0;
};

struct FrameBeing {
  int32_t id = -1;
  int32_t health = -1;
  int32_t align = 'n';
};

struct FrameGrids {
  FrameCell cells[FRAME_SIDE][FRAME_SIDE];
  FrameBeing beings[FRAME_SIDE][FRAME_SIDE];
  int32_t light[FRAME_SIDE][FRAME_SIDE] = {};
  int32_t shadow[FRAME_SIDE][FRAME_SIDE] = {};
  int32_t blocked[FRAME_SIDE][FRAME_SIDE] = {};
  // This frame's lighting: the level is daylit, the player's light radius, a lighting
  // event suspends the darkness.
  bool daylit = true;
  int light_radius = 0;
  bool lighting_event = false;
  // The ids the names pass handled (the player's own cell as -1), which the infravision
  // pass strikes dim cells from; its room is kept between frames.
  std::vector<int> named_ids;
  // Whether a window cell lies in the visible area of the current radius.
  static bool in_view(int cx, int cy);
};

FrameGrids& frame_grids();

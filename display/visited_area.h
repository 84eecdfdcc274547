#pragma once
// The memory of seen cells (Display::visited, one ground class a byte) and the two maps
// drawn from it: the side map under the play window and the whole-level overview (its
// picture in overview_picture.h).
#include <cstdint>

class CMap;

// What a seen cell shows on the maps; 0 marks a cell never seen.
enum GroundClass : uint8_t {
  GROUND_UNSEEN = 0,
  GROUND_OTHER = 1,
  GROUND_BLOCKING = 2,
  GROUND_WATER = 3,
  GROUND_LAVA = 4,     // tile 220
  GROUND_SPECIAL = 5,  // Tiles::is_special_map_tile
  GROUND_FOREST = 6,   // tile 64
  GROUND_DARK = 7      // tiles 221, 225, 240: left as the background
};

// The class of map tile `tile` at cell (x, y) of `map`: the first rule that holds of
// blocking, wet, 220, special, 64, 221/225/240, else other ground.
GroundClass ground_class(const CMap& map, int x, int y, int tile);

// The cells the side map shows, as half-open ranges [x0, x1) x [y0, y1): `scale` cells
// around (px, py), kept inside the box of the player's region (or the level without one).
struct SideMapWindow {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};
SideMapWindow side_map_window(const CMap& map, int px, int py, int scale);

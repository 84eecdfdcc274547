#pragma once
// Where the pointer points from the player, and which pointer shape that asks for.
#include <string>

// The direction (0 none, 1 north .. 8 north-west) from the player's cell to the pointer:
// read from the cell offset when it is a neighbour (or the player's own cell), else from
// the pointer's angle around the play view's centre (degrees, 0 east, counter-clockwise)
// in sectors of 45 degrees centred on the eight directions.
int pointer_direction(int dx, int dy, double angle_degrees);

// What decides the pointer's shape in one pass.
struct CursorContext {
  int mode = 0;                    // gc_interface_mode
  bool in_view_centre = false;     // over the play view, less its margin
  bool play_window_ready = false;
  int dx = 0, dy = 0;              // the pointer's cell from the player's
  int mouse_direction = 0;
  int tile = 0;                    // the map tile under the pointer
  bool blind = false;
  bool dungeon_master = false;
  // A being on the pointer's cell: its alignment letter and id.
  bool being_there = false;
  int being_alignment = 0;
  int being_id = -1;
  bool over_hotspot = false;       // a talk keyword under the pointer (NPCTALK mode)
};

// Pointer shapes besides the eight directions (walk) and those plus 10 (attack).
constexpr int CURSOR_PLAIN = 0, CURSOR_DIRECTION_PICKER = -2, CURSOR_OUTSIDE = -3, CURSOR_ACTION = -4;
// The tile whose cells are looked at with a click.
constexpr int TILE_LOOKABLE = 103;

int choose_cursor_kind(const CursorContext& c);

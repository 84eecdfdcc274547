#include "client/pointer.h"

#include <cstdlib>

#include "client/interface_mode.h"
#include "common/id_pool.h"

namespace {

bool is_neighbour(int dx, int dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1; }

// The modes that ask for a direction, where a neighbouring cell answers them.
bool asks_direction(int mode) {
  switch (mode) {
    case DROP2: case DROPALL3: case USEDIR: case TALK: case CASTDIR: case GET: case GETONE: case LOOK:
    case ACTIVATE: case SEARCH: case OPEN: case EXIT_MOUNT: case FIRE: return true;
    default: return false;
  }
}

// Modes whose screens cover the play window.
bool plain_pointer_mode(int mode) {
  return mode == HELP || mode == KEYS || mode == BOOK || (mode >= MENU && mode <= BOXCOLOURS);
}

// A being the pointer attacks: not of the player's party or a summon, and not a good
// non-player creature (except for a dungeon master).
bool attackable(const CursorContext& c) {
  if (!c.being_there || c.blind) return false;
  if (c.being_alignment == 'p' || c.being_alignment == 's') return false;
  if (c.being_alignment == 'g' && c.being_id >= FIRST_SENTIENT_ID && !c.dungeon_master) return false;
  return true;
}

}  // namespace

int pointer_direction(int dx, int dy, double a) {
  if (is_neighbour(dx, dy)) {
    static const int by_offset[3][3] = {{8, 7, 6}, {1, 0, 5}, {2, 3, 4}};  // [dx + 1][dy + 1]
    return by_offset[dx + 1][dy + 1];
  }
  if (a >= -22.5 && a < 22.5) return 3;
  if (a >= 22.5 && a < 67.5) return 2;
  if (a >= 67.5 && a < 112.5) return 1;
  if (a >= 112.5 && a < 157.5) return 8;
  if (a >= 157.5 || a < -157.5) return 7;
  if (a >= -157.5 && a < -112.5) return 6;
  if (a >= -112.5 && a < -67.5) return 5;
  return 4;
}

int choose_cursor_kind(const CursorContext& c) {
  int kind;
  if (plain_pointer_mode(c.mode)) {
    kind = CURSOR_PLAIN;
  } else if (!c.in_view_centre || c.mode == NPCTALK || !c.play_window_ready) {
    kind = CURSOR_OUTSIDE;
  } else if (c.tile == TILE_LOOKABLE && !c.blind) {
    kind = CURSOR_ACTION;
  } else if (is_neighbour(c.dx, c.dy) && asks_direction(c.mode)) {
    kind = CURSOR_DIRECTION_PICKER;
  } else if (is_neighbour(c.dx, c.dy) && attackable(c)) {
    kind = c.mouse_direction + 10;
  } else {
    kind = c.mouse_direction;
  }
  if (c.mode == NPCTALK && c.over_hotspot) kind = CURSOR_ACTION;
  return kind;
}

#pragma once
// The mouse as the main loop follows it from pass to pass.
#include <cstdint>

struct PointerState {
  bool down[3] = {};      // left, right, middle held in the previous pass
  bool released[3] = {};  // let go in this pass
  int mouse_direction = 0;  // 0 none, 1 north .. 8 north-west, from the player to the pointer
  int cursor_kind = 0;      // the shape last handed to the display
  bool cursor_set = false;  // cursor_kind was handed over at least once
  int64_t idle_ms = 0;      // the pointer has not moved and no button was held
  int last_mickey_x = 0, last_mickey_y = 0;
  bool cursor_visible = true;

  void reset() { *this = PointerState(); }
};

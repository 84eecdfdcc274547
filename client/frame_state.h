#pragma once
// The frames of the play window and what is paced by them: the frame rate, smooth
// scrolling, the earthquake shake, the animation phase, and the side panel's time and
// place lines.
#include <cstdint>

struct FrameState {
  int frame_count = 0;        // frames drawn since the last one-second mark
  int frames_last_second = 0;
  int scroll_offset = 0;      // pixels still to scroll after a step
  int64_t scroll_start = 0;   // time of that step
  int shake_timer = 0;
  short shake_x = 0, shake_y = 0;
  int anim_phase = 1, anim_step = 1;  // 1..7 and back
  bool blink_phase = false;           // the side panel's blinking, every 300 ms
  bool redraw = false;                // a line changed what is shown: a frame at the next pass
  bool show_time_line = false;        // a clock is carried
  bool show_location_line = false;    // a compass (or a map of an open level) is carried
  // Bytes received and sent in the running second and in the last whole one.
  int64_t bytes_in = 0, bytes_out = 0, bytes_in_last = 0, bytes_out_last = 0;

  void reset() { *this = FrameState(); }
};

#pragma once
// What the display's fuzz targets share: a quiet client program with the graphics library
// on its screenless driver and a display object laid out for 800x600 at 32 bits, drawing
// into memory bitmaps. Made once for the fuzzer's run.
#include <cerrno>
#include <cstdlib>

#include "client/client_settings.h"
#include "common/log.h"
#include "common/program.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace fuzz {

inline Display* memory_display() {
  program_kind = PROGRAM_CLIENT;
  log_file_name = "/dev/null";
  if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) std::abort();
  set_color_depth(32);
  res_x = 800;
  res_y = 600;
  Display* display = new Display();
  display->make_named_colours();
  display->compute_layout();
  return display;
}

}  // namespace fuzz

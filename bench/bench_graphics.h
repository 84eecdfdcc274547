#pragma once
// What the display benches share: the graphics library started without a screen in 32-bit
// colour, and the baseline they are measured against, one blit of a 1024 x 768 back buffer.
#include <benchmark/benchmark.h>

#include <cerrno>

#include "display/allegro_api.h"

// Started once per program; false when the library did not start.
inline bool graphics_library_ready() {
  static const bool ready = [] {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) return false;
    set_color_depth(32);
    return true;
  }();
  return ready;
}

inline void BM_blit_back_buffer_1024x768(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  constexpr int w = 1024, h = 768;
  BITMAP* back = create_bitmap(w, h);
  BITMAP* target = create_bitmap(w, h);
  if (!back || !target) return state.SkipWithError("no bitmaps");
  clear_to_color(back, makecol(10, 20, 30));
  for (auto _ : state) blit(back, target, 0, 0, 0, 0, w, h);
  destroy_bitmap(back);
  destroy_bitmap(target);
}

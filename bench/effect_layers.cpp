// The play window's effect layers on a busy frame at 1024x768 (20 spell events of mixed
// kinds with two discs and a flash, 500 particles, 20 missiles) against the map-view frame
// itself without any effect, in the same run: the layers should cost at most the frame.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>

#include "client/client_settings.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/program.h"
#include "display/allegro_api.h"
#include "display/desktop.h"
#include "display/display.h"
#include "platform/clock.h"

namespace {

constexpr int FLOOR = 1, LEVEL_SIDE = 60, PX = 30, PY = 30;

bool library_ready() {
  static const bool ready = [] {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) return false;
    set_color_depth(32);
    desktop_reader = [] { return DesktopMode{1024, 768, 32}; };
    return true;
  }();
  return ready;
}

std::unique_ptr<Display> make_display() {
  res_x = 1024;
  res_y = 768;
  auto disp = std::make_unique<Display>();
  disp->make_named_colours();
  disp->compute_layout();
  disp->create_frame_bitmaps();
  disp->atlas_pic_size = 32;
  disp->atlas_gap = 0;
  disp->tiles_bmp = create_bitmap(512, 32 * 20);
  disp->tiles2_bmp = create_bitmap(512, 32 * 20);
  clear_to_color(disp->tiles_bmp, makecol(90, 120, 60));
  clear_to_color(disp->tiles2_bmp, makecol(90, 90, 90));
  disp->special_bmp = create_bitmap(320, 440);
  for (int x = 0; x < 320; x += 8) rectfill(disp->special_bmp, x, 0, x + 3, 439, makecol(x / 2, 200, 40));
  disp->names_font = disp->default_font = font;
  disp->index_solid_pictures();
  disp->update_tile_gfx();
  return disp;
}

void make_world() {
  program_kind = PROGRAM_CLIENT;
  tiledata = Tiles();
  tiledata.map_tiles[FLOOR].gfx_tile = 1;
  cmap = CMap();
  cmap.set_size(LEVEL_SIDE, LEVEL_SIDE, false);
  for (int x = 0; x < LEVEL_SIDE; ++x)
    for (int y = 0; y < LEVEL_SIDE; ++y) cmap.set_tile(x, y, FLOOR);
  cmap.calc_under_tiles();
  me = Player();
  me.x = PX, me.y = PY, me.hp = 80, me.reported_hp_max = 100;
  objgrid.clear(true);
  clear_timed_effects();
}

// Spell n has effect kind EFFECTS[n]: tints, crosses, squares, lines, sprites, two discs
// and one flash among the 20 events.
void add_busy_effects() {
  const int effects[] = {1, 6, 18, 19, 14, 23, 30, 35, 31, 40, 41, 44, 12, 21, 9, 26, 3, 10, 34, 48};
  spells.rows.assign(20, spell_struct());
  for (int n = 0; n < 20; ++n) {
    spells.rows[static_cast<size_t>(n)].effect_nr = effects[n];
    add_event(-1, PX - 6 + n % 12, PY - 5 + n / 2, me.map_level, PX + 3, PY - 2, EVENT_MAGIC, n);
  }
  for (int n = 0; n < 500; ++n)
    add_particle(static_cast<float>(PX - 7 + (n % 29) * 0.5), static_cast<float>(PY - 7 + (n / 29) * 0.8),
                 me.map_level, n % 2 ? 16 : 3, 1000000, 0, -1, 0);
  for (int n = 0; n < 20; ++n) add_missile(PX - 6 + n % 6, PY - 4 + n / 4, PX + 6, PY + 3, n % 6);
}

void BM_map_view_frame_1024(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = make_display();
  make_world();
  disp->draw_frame(0, false, &target_list);
  for (auto _ : state) disp->draw_frame(0, false, &target_list);
}
BENCHMARK(BM_map_view_frame_1024)->Unit(benchmark::kMicrosecond);

void BM_effect_layers_busy_1024(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = make_display();
  make_world();
  platform::set_fake_clock(1000);
  add_busy_effects();
  if (events.size() != 20 || particles.size() != 500 || missiles.size() != 20)
    return state.SkipWithError("the busy frame's effects were not all added");
  disp->draw_frame(0, false, &target_list);
  for (auto _ : state) {
    // The sparks of some kinds add particles each frame: keep the list at its 500.
    while (particles.size() > 500) particles.pop_front();
    benchmark::DoNotOptimize(disp->draw_effect_layers());
  }
  platform::clear_fake_clock();
}
BENCHMARK(BM_effect_layers_busy_1024)->Unit(benchmark::kMicrosecond);

}  // namespace

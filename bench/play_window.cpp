// The play window's frame, the client's hottest path, on memory bitmaps (no screen): a
// whole frame with its composition at 1920x1080 (radius 15) on a dark, crowded view against
// one blit of the back buffer; the light sources alone in their worst case; and the sprite
// routine with tint and light against a plain masked copy of the same picture.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>

#include "client/client_settings.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "common/data/tiles.h"
#include "common/program.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/frame_steps.h"

namespace {

// FLOOR and WALL index tiledata.map_tiles, while BODY and THING index tiledata.tiles, so the two
// pairs are separate number ranges.
constexpr int FLOOR = 1, WALL = 2, BODY = 600, THING = 300;
constexpr int LEVEL_SIDE = 60, PX = 30, PY = 30;

// The static initialiser runs the setup once for the whole process and keeps its result, so after
// a failed start each later call returns false without trying again. The colour depth is set here
// because create_bitmap and makecol depend on it, so each benchmark calls this before
// make_display.
bool library_ready() {
  static const bool ready = [] {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) return false;
    set_color_depth(32);
    desktop_reader = [] { return DesktopMode{1920, 1080, 32}; };
    return true;
  }();
  return ready;
}

// Picture 1 gives 47, 73, 109. Green is never below 60, so no picture's base colour can equal the
// magenta mask of a 32-bit bitmap.
int picture_colour(int n) { return makecol(40 + (n * 7) % 200, 60 + (n * 13) % 180, 80 + (n * 29) % 170); }

// A display laid out for 1920x1080 with a flat-colour atlas: the ground pictures (below
// 32) solid, the others with a grey part, a black part and the mask, as real sprites.
std::unique_ptr<Display> make_display() {
  // The resolution must be in place before compute_layout; the callers that need radius 15 check
  // view_radius afterwards.
  res_x = 1920;
  res_y = 1080;
  auto disp = std::make_unique<Display>();
  disp->make_named_colours();
  disp->compute_layout();
  disp->create_frame_bitmaps();
  disp->statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
  disp->atlas_pic_size = 32;
  disp->atlas_gap = 0;
  // 512 pixels hold 16 pictures of 32 a row, and 20 rows make the 320 pictures the loop below
  // paints.
  disp->tiles_bmp = create_bitmap(512, 32 * 20);
  disp->tiles2_bmp = create_bitmap(512, 32 * 20);
  for (int n = 0; n < 320; ++n) {
    // Picture 50 lands in column 2, row 3, so at pixel 64, 96.
    const int x = 32 * (n % 16), y = 32 * (n / 16);
    for (BITMAP* b : {disp->tiles_bmp, disp->tiles2_bmp}) {
      rectfill(b, x, y, x + 31, y + 31, picture_colour(n));
      if (n < 32) continue;
      rectfill(b, x + 4, y + 4, x + 11, y + 27, makecol(128, 128, 128));
      rectfill(b, x + 12, y + 4, x + 19, y + 27, makecol(0, 0, 0));
      rectfill(b, x + 24, y, x + 31, y + 31, bitmap_mask_color(b));
    }
  }
  disp->names_font = disp->default_font = font;
  disp->index_solid_pictures();
  return disp;
}

// Rebuilds the global tile data, map, player, object grid and names from scratch, so a benchmark
// does not inherit what an earlier one left in them.
void make_world() {
  program_kind = PROGRAM_CLIENT;
  tiledata = Tiles();
  tiledata.map_tiles[0].gfx_tile = 10;
  tiledata.map_tiles[FLOOR].gfx_tile = 1;
  tiledata.map_tiles[WALL].gfx_tile = 2;
  tiledata.map_tiles[WALL].blocking = TERRAIN_WALL;
  tiledata.map_tiles[WALL].opaque = 1;
  tiledata.map_tiles[WALL].elevation = 1;
  tiledata.tiles[BODY].gfx_tile = 50;
  tiledata.tiles[BODY].anims = 4;
  tiledata.tiles[THING].gfx_tile = 70;
  tiledata.tiles[THING].anims = 1;
  cmap = CMap();
  cmap.set_size(LEVEL_SIDE, LEVEL_SIDE, false);
  cmap.vis = 0;  // a dark level
  // Walls stand where both coordinates divide by 4, which keeps the player's square at 30, 30 on
  // floor.
  for (int x = 0; x < LEVEL_SIDE; ++x)
    for (int y = 0; y < LEVEL_SIDE; ++y) cmap.set_tile(x, y, (x % 4 == 0 && y % 4 == 0) ? WALL : FLOOR);
  cmap.calc_under_tiles();
  me = Player();
  me.x = PX, me.y = PY, me.hp = 80, me.reported_hp_max = 100, me.sight = 4;
  objgrid.clear(true);
  ids::clear();
  int beings = 0, lights = 0;
  for (int x = PX - 15; x <= PX + 15; ++x) {
    for (int y = PY - 15; y <= PY + 15; ++y) {
      GridCell* c = objgrid.cell(x, y);
      if (!c || (x == PX && y == PY)) continue;
      // x + 3y divides by 9 only when x divides by 3; the first being is at 15, 16 (15 + 48 = 63).
      // The rule matches 114 squares of the 31 by 31 area, so the cap of 100 decides the number
      // and leaves the last matching column empty.
      const bool being = beings < 100 && (x + 3 * y) % 9 == 0;
      c->item = Item(being ? BODY : THING, being ? 0x123000 : 0);
      c->health = being ? 70 : 3;
      if (being) {
        // Ids run from 100 upwards without repeats, and the same id is registered below with the
        // name and alignment.
        c->id = 100 + beings;
        c->alignment = beings % 2 ? 'e' : 'g';
        ids::set(c->id, "Orc", c->alignment, "", "");
        ++beings;
      }
      if (lights < 50 && (x * 7 + y * 3) % 19 == 0) {
        size_t index = 0;
        // index_of gets a copy, so the call cannot disturb the loop counter.
        int wx = x;
        if (ObjectGrid::index_of(wx, y, index)) objgrid.light[index] = 3;
        ++lights;
      }
    }
  }
}

void BM_draw_window_crowded_night(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = make_display();
  // make_world fills exactly 15 squares each way from the player, so another radius would time a
  // different amount of work.
  if (view_radius != 15) return state.SkipWithError("the 1920x1080 layout does not have radius 15");
  make_world();
  disp->update_tile_gfx();
  // An untimed first frame fills target_list, which the next line checks before the timing starts.
  disp->draw_frame(0, true, &target_list);
  if (target_list.count == 0) return state.SkipWithError("the view holds no targets");
  int frame = 0;
  for (auto _ : state) {
    // The second argument is true on frames 3, 6, 9 and so on, so the average mixes both kinds of
    // frame.
    disp->draw_frame(0, ++frame % 3 == 0, &target_list);
    disp->compose_screen();
  }
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_draw_window_crowded_night)->Unit(benchmark::kMillisecond);

void BM_blit_back_buffer_1920(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  BITMAP* back = create_bitmap(1920, 1080);
  BITMAP* target = create_bitmap(1920, 1080);
  clear_to_color(back, makecol(10, 20, 30));
  for (auto _ : state) blit(back, target, 0, 0, 0, 0, 1920, 1080);
  destroy_bitmap(back);
  destroy_bitmap(target);
}
BENCHMARK(BM_blit_back_buffer_1920)->Unit(benchmark::kMillisecond);

// Every visible cell a source of strength 4.
void BM_light_sources_worst(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = make_display();
  if (view_radius != 15) return state.SkipWithError("the 1920x1080 layout does not have radius 15");
  make_world();
  // Overwrites the sparse lights of strength 3 from make_world, and includes the player's own
  // square, which make_world skips.
  for (int x = PX - 15; x <= PX + 15; ++x) {
    for (int y = PY - 15; y <= PY + 15; ++y) {
      size_t index = 0;
      int wx = x;
      if (ObjectGrid::index_of(wx, y, index)) objgrid.light[index] = 4;
    }
  }
  FrameGrids& g = frame_grids();
  g.light_radius = frame::light_radius();
  for (auto _ : state) {
    // The reset is repeated, and timed, in each pass so that light from the previous pass does not
    // carry over.
    frame::reset_grids(g, false);
    frame::light_sources(g, false);
    benchmark::DoNotOptimize(g.light[15][15]);
  }
}
BENCHMARK(BM_light_sources_worst)->Unit(benchmark::kMillisecond);

void BM_draw_tile_sprite_tint_light(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = make_display();
  const LightColour light{240, 120, 60, true, false};
  for (auto _ : state) disp->draw_tile_sprite(disp->tiles_bmp, 32, 32, 3, 3, 0, false, false, 0xF80, light, false, 0);
}
BENCHMARK(BM_draw_tile_sprite_tint_light);

void BM_masked_blit_same_picture(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = make_display();
  // Source 32, 32 is picture 17, one of the solid ones, so no pixel is skipped as mask.
  for (auto _ : state) masked_blit(disp->tiles_bmp, disp->play_bmp, 32, 32, 96, 96, 32, 32);
}
BENCHMARK(BM_masked_blit_same_picture);

}  // namespace

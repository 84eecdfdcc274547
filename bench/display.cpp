// The display's per-frame work on memory bitmaps (no screen needed), each against the
// graphics library's own operation of the same size in the same run: the magnifiers of a
// 19-cell play window against stretch_blit to the same size, the screen composition of
// each path against one blit of a back buffer that size, the blends on 32x32 against
// masked_blit and rectfill.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>

#include "client/client_settings.h"
#include "display/allegro_api.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/magnifiers.h"
#include "display/translucent.h"

namespace {

// The library on the "none" driver, started once for the program.
bool library_ready() {
  static const bool ready = [] {
    if (install_allegro(SYSTEM_NONE, &errno, nullptr) != 0) return false;
    set_color_depth(32);
    desktop_reader = [] { return DesktopMode{1920, 1080, 32}; };
    return init_2xsai(32) == 0;
  }();
  return ready;
}

struct Bitmap {
  explicit Bitmap(int depth, int w, int h) : b(create_bitmap_ex(depth, w, h)) {
    if (!b) return;
    // A pattern of cells, so that the magnifiers meet edges as in a play window.
    for (int y = 0; y < h; y += 8)
      for (int x = 0; x < w; x += 8)
        rectfill(b, x, y, x + 7, y + 7, makecol_depth(depth, (x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
  }
  ~Bitmap() {
    if (b) destroy_bitmap(b);
  }
  BITMAP* b;
};

// A 19-cell play window (608 pixels) magnified to fit a screen of `rows_to` rows.
constexpr int PLAY_W = 608;

void BM_scale_1_5x(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  Bitmap source(32, 1024, 1024), dest(32, 1024, 768);
  if (!source.b || !dest.b) return state.SkipWithError("no bitmaps");
  for (auto _ : state) scale_1_5x_clipped(source.b, dest.b, 32, 80, 0, 0, PLAY_W, 512, 1024, 768);
}
BENCHMARK(BM_scale_1_5x);

void BM_stretch_as_1_5x(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  Bitmap source(32, 1024, 1024), dest(32, 1024, 768);
  if (!source.b || !dest.b) return state.SkipWithError("no bitmaps");
  for (auto _ : state) stretch_blit(source.b, dest.b, 32, 80, PLAY_W, 512, 0, 0, 912, 768);
}
BENCHMARK(BM_stretch_as_1_5x);

void BM_scale_2xsai(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  Bitmap source(32, 1280, 1280), dest(32, 1280, 1024);
  if (!source.b || !dest.b) return state.SkipWithError("no bitmaps");
  for (auto _ : state) scale_2xsai(source.b, dest.b, 32, 80, 0, 0, PLAY_W, 512);
}
BENCHMARK(BM_scale_2xsai);

void BM_stretch_as_2xsai(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  Bitmap source(32, 1280, 1280), dest(32, 1280, 1024);
  if (!source.b || !dest.b) return state.SkipWithError("no bitmaps");
  for (auto _ : state) stretch_blit(source.b, dest.b, 32, 80, PLAY_W, 512, 0, 0, 2 * PLAY_W, 1024);
}
BENCHMARK(BM_stretch_as_2xsai);

// Screen composition: 0 copy at 800x600, 1 the 1.5x magnifier at 1366x768, 2 Super2xSaI
// at 1920x1080, 3 the stretching copy at 1920x1080.
struct ComposeCase {
  int w, h;
  bool smooth;
};
constexpr ComposeCase kCompose[] = {{800, 600, false}, {1366, 768, false}, {1920, 1080, true}, {1920, 1080, false}};
constexpr const char* kComposeLabel[] = {"800x600 copy", "1366x768 1.5x", "1920x1080 Super2xSaI", "1920x1080 stretch"};

void BM_compose_screen(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  const ComposeCase& c = kCompose[state.range(0)];
  res_x = c.w;
  res_y = c.h;
  auto disp = std::make_unique<Display>();
  disp->smooth_scaling = c.smooth;
  disp->make_named_colours();
  disp->compute_layout();
  disp->statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
  if (!disp->back_bmp || !disp->play_bmp || !disp->statbox_bmp) return state.SkipWithError("no frame bitmaps");
  // The layout must lead to the path this case claims to measure.
  const int scale2 = 2 * disp->disp_tile / cell_px;  // twice the magnification
  const int expected_scale2[] = {2, 3, 4, 4};
  if (scale2 != expected_scale2[state.range(0)]) return state.SkipWithError("the layout has another magnification");
  if (c.smooth && sai_masks().depth != bitmap_color_depth(disp->back_bmp))
    return state.SkipWithError("Super2xSaI is not set up for the frame's depth");
  if (scale2 == 3 && (desktop_mode().depth != 32 || bitmap_color_depth(disp->back_bmp) != 32))
    return state.SkipWithError("the 1.5x magnifier needs 32 bits");
  Bitmap pattern(32, c.w, c.w);
  blit(pattern.b, disp->play_bmp, 0, 0, 0, 0, c.w, c.w);
  for (auto _ : state) disp->compose_screen();
  state.SetLabel(kComposeLabel[state.range(0)]);
  state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_compose_screen)->DenseRange(0, 3);

void BM_blit_back_buffer(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  const ComposeCase& c = kCompose[state.range(0)];
  Bitmap back(32, c.w, c.h), target(32, c.w, c.h);
  if (!back.b || !target.b) return state.SkipWithError("no bitmaps");
  for (auto _ : state) blit(back.b, target.b, 0, 0, 0, 0, c.w, c.h);
}
BENCHMARK(BM_blit_back_buffer)->DenseRange(0, 3);

// Blends of 32x32 at a depth and an opacity.
void BM_translucent_masked_blit(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  const int depth = static_cast<int>(state.range(0));
  Bitmap source(depth, 32, 32), dest(depth, 32, 32);
  if (!source.b || !dest.b) return state.SkipWithError("no bitmaps");
  putpixel(source.b, 3, 3, bitmap_mask_color(source.b));
  const int opacity = static_cast<int>(state.range(1));
  for (auto _ : state) translucent_masked_blit(source.b, dest.b, 0, 0, opacity);
}
BENCHMARK(BM_translucent_masked_blit)->ArgsProduct({{16, 32}, {30, 128, 200}});

void BM_masked_blit(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  const int depth = static_cast<int>(state.range(0));
  Bitmap source(depth, 32, 32), dest(depth, 32, 32);
  if (!source.b || !dest.b) return state.SkipWithError("no bitmaps");
  putpixel(source.b, 3, 3, bitmap_mask_color(source.b));
  for (auto _ : state) masked_blit(source.b, dest.b, 0, 0, 0, 0, 32, 32);
}
BENCHMARK(BM_masked_blit)->Arg(16)->Arg(32);

void BM_translucent_rectfill(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  const int depth = static_cast<int>(state.range(0));
  Bitmap dest(depth, 32, 32);
  if (!dest.b) return state.SkipWithError("no bitmaps");
  const int colour = makecol_depth(depth, 0, 128, 0);
  const int opacity = static_cast<int>(state.range(1));
  for (auto _ : state) translucent_rectfill(dest.b, 0, 0, 32, 32, colour, opacity);
}
BENCHMARK(BM_translucent_rectfill)->ArgsProduct({{16, 32}, {30, 128, 200}});

void BM_rectfill(benchmark::State& state) {
  if (!library_ready()) return state.SkipWithError("the graphics library did not start");
  const int depth = static_cast<int>(state.range(0));
  Bitmap dest(depth, 32, 32);
  if (!dest.b) return state.SkipWithError("no bitmaps");
  const int colour = makecol_depth(depth, 0, 128, 0);
  for (auto _ : state) rectfill(dest.b, 0, 0, 31, 31, colour);
}
BENCHMARK(BM_rectfill)->Arg(16)->Arg(32);

}  // namespace

// Recolouring one cell of the play window (hallucination and the spell effects).
#include <algorithm>

#include "client/local_player.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/sprite_pixels.h"

namespace {

// The farthest cell a tint reaches on either axis.
constexpr int TINT_CELL_LIMIT = 64;

int toward(int c, int target, double h) { return c + static_cast<int>(h * (target - c)); }

template <int Depth>
void tint_pixels(BITMAP* bmp, int x0, int y0, int x1, int y1, int kind, double h) {
  using F = PixelFormat<Depth>;
  for (int y = y0; y < y1; ++y) {
    typename F::Word* row = pixel_row<Depth>(bmp, y);
    for (int x = x0; x < x1; ++x) {
      int r = F::r(row[x]), g = F::g(row[x]), b = F::b(row[x]);
      const bool dark = r <= 9 && g <= 9 && b <= 9;
      if (dark && kind != 1 && kind != 8) continue;
      switch (kind) {
        case 1: r = 255 - r, g = 255 - g, b = 255 - b; break;
        case 2: r = toward(r, 255, h), g = toward(g, 255, h), b = toward(b, 255, h); break;
        case 3: r = toward(r, 255, h); break;
        case 4: b = toward(b, 255, h); break;
        case 5: g = toward(g, 255, h); break;
        case 6: r = toward(r, 255, h), g = toward(g, 255, h); break;
        case 7: r = toward(r, 255, h), g = toward(g, 153, h), b = toward(b, 50, h); break;
        case 8: r = toward(r, 255, h); break;
        case 9: r = toward(r, 160, h), g = toward(g, 255, h); break;
        case 10: r = toward(r, 85, h), b = toward(b, 144, h); break;
        case 11: g = toward(g, 130, h); break;
        default: continue;
      }
      row[x] = F::make(r, g, b);
    }
  }
}

}  // namespace

void Display::tint_cell(int cx, int cy, int strength, int kind) {
  if (!play_bmp || cx < 0 || cy < 0 || cx > TINT_CELL_LIMIT || cy > TINT_CELL_LIMIT) return;
  if (me.hp <= 0 && kind != 1) kind = 2;
  const double h = static_cast<double>(std::clamp(strength, 0, 255)) / 255.0;
  // Only pixels inside the play window change, whatever the cell.
  const int x0 = std::min(cx * 32, play_bmp->w), y0 = std::min(cy * 32, play_bmp->h);
  const int x1 = std::min(x0 + 32, play_bmp->w), y1 = std::min(y0 + 32, play_bmp->h);
  with_depth(play_bmp, [&]<int D>() { tint_pixels<D>(play_bmp, x0, y0, x1, y1, kind, h); });
}

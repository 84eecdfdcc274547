// Recolouring one cell of the play window (hallucination and the spell effects).
#include <algorithm>
#include <cstdint>

#include "client/local_player.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/sprite_pixels.h"

namespace {

// The farthest cell a tint reaches on either axis.
constexpr int TINT_CELL_LIMIT = 64;

int toward(int c, int target, double h) { return c + static_cast<int>(h * (target - c)); }

// What a tint does to each channel value, worked out once per cell rather than per pixel.
struct ChannelMaps {
  uint8_t r[256], g[256], b[256];
};

// False for a kind that changes nothing.
bool channel_maps(int kind, double h, ChannelMaps& m) {
  if (kind < 1 || kind > 11) return false;
  for (int c = 0; c < 256; ++c) {
    int r = c, g = c, b = c;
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
      default: g = toward(g, 130, h); break;
    }
    m.r[c] = static_cast<uint8_t>(r), m.g[c] = static_cast<uint8_t>(g), m.b[c] = static_cast<uint8_t>(b);
  }
  return true;
}

template <int Depth>
void tint_pixels(BITMAP* bmp, int x0, int y0, int x1, int y1, int kind, double h) {
  using F = PixelFormat<Depth>;
  // The effects tint many cells alike in a row: the tables of the last tint are kept.
  static ChannelMaps m;
  static int last_kind = 0;
  static double last_h = -1;
  if (kind != last_kind || h != last_h) {
    if (!channel_maps(kind, h, m)) return;
    last_kind = kind, last_h = h;
  }
  // Near-black pixels keep their colour but under the inverting and the red tints.
  const bool tint_dark = kind == 1 || kind == 8;
  for (int y = y0; y < y1; ++y) {
    typename F::Word* row = pixel_row<Depth>(bmp, y);
    for (int x = x0; x < x1; ++x) {
      const int r = F::r(row[x]), g = F::g(row[x]), b = F::b(row[x]);
      if (!tint_dark && r <= 9 && g <= 9 && b <= 9) continue;
      row[x] = F::make(m.r[r], m.g[g], m.b[b]);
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

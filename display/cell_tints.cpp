// Recolouring cells of the play window (hallucination and the spell effects). The effects
// tint hundreds of cells a frame, mostly whole rows, squares and discs of them, so a block
// of cells is tinted in one call, row by row, and 32-bit pixels are rebuilt from tables
// that already hold each channel in its place.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "client/local_player.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/sprite_pixels.h"

namespace {

// The farthest cell a tint reaches on either axis.
constexpr int TINT_CELL_LIMIT = 64;
constexpr int INVERT = 1;
// A pixel with every channel at or below this is near-black.
constexpr int DARK_LIMIT = 9;

int toward(int c, int target, double h) { return c + static_cast<int>(h * (target - c)); }

// What a tint does to each channel value, worked out once per tint rather than per pixel.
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

// Near-black pixels keep their colour but under the inverting and the red tints.
bool tints_dark(int kind) { return kind == INVERT || kind == 8; }

// The tables of the last tint are kept for the next: the effects tint many blocks alike.
// Only the display thread tints.

// The usual 32-bit layouts: the three channels in the three low bytes, in either order,
// the top byte unused.
bool byte_layout32() {
  const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
  return rs % 8 == 0 && gs % 8 == 0 && bs % 8 == 0 && rs <= 16 && gs <= 16 && bs <= 16 && rs + gs + bs == 24 &&
         rs != gs && gs != bs && rs != bs;
}
// In those layouts the tables also mark, in the unused top byte, a channel value above the
// near-black limit: a pixel none of whose channels is marked is near-black.
constexpr uint32_t ABOVE_DARK = 1u << 24, LOW_BYTES = 0xFFFFFF;

// 32-bit pixels: each channel's new value already shifted into its place, for the shifts
// the tables were made with (a graphics mode may change them).
struct TintTables {
  int kind = 0;
  double h = -1;
  ChannelMaps maps;
  int shifts[3] = {-1, -1, -1};
  uint32_t r32[256], g32[256], b32[256];
  // In a byte layout: the tables above by the byte of the pixel they read and write.
  const uint32_t* by_byte[3] = {};
};

const TintTables& tables32(int kind, double h) {
  static TintTables t;
  const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
  if (kind != t.kind || h != t.h || t.shifts[0] != rs || t.shifts[1] != gs || t.shifts[2] != bs) {
    channel_maps(kind, h, t.maps);
    const bool mark = byte_layout32();
    for (int c = 0; c < 256; ++c) {
      const uint32_t above = mark && c > DARK_LIMIT ? ABOVE_DARK : 0;
      t.r32[c] = static_cast<uint32_t>(t.maps.r[c]) << rs | above;
      t.g32[c] = static_cast<uint32_t>(t.maps.g[c]) << gs | above;
      t.b32[c] = static_cast<uint32_t>(t.maps.b[c]) << bs | above;
    }
    t.kind = kind, t.h = h, t.shifts[0] = rs, t.shifts[1] = gs, t.shifts[2] = bs;
    std::fill(std::begin(t.by_byte), std::end(t.by_byte), nullptr);
    if (mark) t.by_byte[rs / 8] = t.r32, t.by_byte[gs / 8] = t.g32, t.by_byte[bs / 8] = t.b32;
  }
  return t;
}

const ChannelMaps* maps_for(int kind, double h) {
  static struct {
    int kind = 0;
    double h = -1;
    ChannelMaps maps;
  } t;
  if (kind != t.kind || h != t.h) {
    if (!channel_maps(kind, h, t.maps)) return nullptr;
    t.kind = kind, t.h = h;
  }
  return &t.maps;
}

// 15 and 16 bits: channels through the library's scaling, then the tables.
template <int Depth>
void tint_pixels(BITMAP* bmp, int x0, int y0, int x1, int y1, int kind, double h) {
  using F = PixelFormat<Depth>;
  const ChannelMaps* m = maps_for(kind, h);
  if (!m) return;
  const bool tint_dark = tints_dark(kind);
  for (int y = y0; y < y1; ++y) {
    typename F::Word* row = pixel_row<Depth>(bmp, y);
    for (int x = x0; x < x1; ++x) {
      const int r = F::r(row[x]), g = F::g(row[x]), b = F::b(row[x]);
      if (!tint_dark && r <= DARK_LIMIT && g <= DARK_LIMIT && b <= DARK_LIMIT) continue;
      row[x] = F::make(m->r[r], m->g[g], m->b[b]);
    }
  }
}

// 32 bits in a byte layout: fixed shifts, and near-black pixels found from the marks rather
// than by three comparisons. A rebuilt pixel keeps no bits outside its three channels, as
// one made from its channels would not.
template <bool TintDark>
void tint_span_bytes(uint32_t* row, int n, const TintTables& t) {
  const uint32_t *t0 = t.by_byte[0], *t1 = t.by_byte[1], *t2 = t.by_byte[2];
  for (int x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    const uint32_t v = t0[p & 0xFF] | t1[p >> 8 & 0xFF] | t2[p >> 16 & 0xFF];
    if constexpr (TintDark) {
      row[x] = v & LOW_BYTES;
    } else {
      row[x] = (v & ABOVE_DARK) ? v & LOW_BYTES : p;
    }
  }
}

// 32 bits in another layout. The shifts are read once into locals: pixel stores could alias
// the library's globals and force a reload per pixel.
void tint_span_other(uint32_t* row, int n, const TintTables& t, bool tint_dark) {
  const uint32_t rs = static_cast<uint32_t>(t.shifts[0]), gs = static_cast<uint32_t>(t.shifts[1]),
                 bs = static_cast<uint32_t>(t.shifts[2]);
  for (int x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    const uint32_t r = p >> rs & 0xFF, g = p >> gs & 0xFF, b = p >> bs & 0xFF;
    const bool dark = r <= DARK_LIMIT && g <= DARK_LIMIT && b <= DARK_LIMIT;
    if (tint_dark || !dark) row[x] = t.r32[r] | t.g32[g] | t.b32[b];
  }
}

template <>
void tint_pixels<32>(BITMAP* bmp, int x0, int y0, int x1, int y1, int kind, double h) {
  if (kind < 1 || kind > 11) return;
  const int n = x1 - x0;
  if (kind == INVERT) {
    // Every channel c becomes 255 - c: the channel bits flipped, the rest cleared.
    const uint32_t channels = 0xFFu << _rgb_r_shift_32 | 0xFFu << _rgb_g_shift_32 | 0xFFu << _rgb_b_shift_32;
    for (int y = y0; y < y1; ++y) {
      uint32_t* row = pixel_row<32>(bmp, y) + x0;
      for (int x = 0; x < n; ++x) row[x] = ~row[x] & channels;
    }
    return;
  }
  const TintTables& t = tables32(kind, h);
  const bool bytes = t.by_byte[0] != nullptr, tint_dark = tints_dark(kind);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = pixel_row<32>(bmp, y) + x0;
    if (!bytes) {
      tint_span_other(row, n, t, tint_dark);
    } else if (tint_dark) {
      tint_span_bytes<true>(row, n, t);
    } else {
      tint_span_bytes<false>(row, n, t);
    }
  }
}

}  // namespace

void Display::tint_cell(int cx, int cy, int strength, int kind) { tint_cells(cx, cy, cx, cy, strength, kind); }

void Display::tint_cells(int cx0, int cy0, int cx1, int cy1, int strength, int kind) {
  if (!play_bmp) return;
  // Cells beyond the limit on either side are left alone, as are the pixels outside the
  // play window, whatever the cell.
  cx0 = std::max(cx0, 0), cy0 = std::max(cy0, 0);
  cx1 = std::min(cx1, TINT_CELL_LIMIT), cy1 = std::min(cy1, TINT_CELL_LIMIT);
  if (cx0 > cx1 || cy0 > cy1) return;
  if (me.hp <= 0 && kind != INVERT) kind = 2;
  const double h = static_cast<double>(std::clamp(strength, 0, 255)) / 255.0;
  const int x0 = std::min(cx0 * 32, play_bmp->w), y0 = std::min(cy0 * 32, play_bmp->h);
  const int x1 = std::min((cx1 + 1) * 32, play_bmp->w), y1 = std::min((cy1 + 1) * 32, play_bmp->h);
  if (x0 >= x1 || y0 >= y1) return;
  with_depth(play_bmp, [&]<int D>() { tint_pixels<D>(play_bmp, x0, y0, x1, y1, kind, h); });
}

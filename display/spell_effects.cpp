// One visual effect by its kind: cell tints, crosses, rows, squares and discs, sprites from
// the special sheet, bolts, sparks, lines towards a target and the marks on it. Cells are
// cells of the play window; the visible area is (2 view_radius + 1) cells square and
// nothing is drawn outside it.
#include <algorithm>
#include <string_view>
#include <utility>

#include "client/local_player.h"
#include "client/object_registry.h"
#include "client/utilities.h"
#include "common/data/spells.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/effect_pens.h"
#include "world/creatures/health.h"

namespace {

// The disc masks of the area effects, laid with their centre on the effect's cell.
constexpr const char* DISC_7[] = {"0011100", "0111110", "1111111", "1111111", "1111111", "0111110", "0011100"};
constexpr const char* DISC_9[] = {"000111000", "011111110", "011111110", "111111111", "111111111",
                                  "111111111", "011111110", "011111110", "000111000"};

// a..b drawn with the project's random source.
int draw_between(int a, int b) { return a + int_rand(b - a + 1); }

int view_side() { return 2 * view_radius + 1; }
bool in_visible_area(int cx, int cy) { return cx >= 0 && cy >= 0 && cx < view_side() && cy < view_side(); }

// The cell's centre pixel on one axis.
int centre_px(int cell) { return static_cast<int>((cell + 0.5) * 32); }

// Holds the cells and strength of one effect for a single draw. It keeps a reference to the
// Display, so it must not outlive it; draw_effect builds a temporary one for each call.
class EffectPainter {
 public:
  EffectPainter(Display& d, int cx, int cy, int tx, int ty, int s) : d_(d), cx_(cx), cy_(cy), tx_(tx), ty_(ty), s_(s) {}

  void draw(int kind);

 private:
  // Here kind is a tint number for the Display, a separate numbering from the effect kinds that
  // draw switches on: effect 2, for instance, uses tint 5.
  void tint(int x, int y, int kind) const {
    if (in_visible_area(x, y)) d_.tint_cell(x, y, s_, kind);
  }
  // The cells from (x0, y0) to (x1, y1) that lie in the visible area, in one pass.
  void tint_block(int x0, int y0, int x1, int y1, int kind) const {
    const int last = view_side() - 1;
    // Clipping can turn a block inside out, which means that none of it is visible. With
    // view_radius 8 the last cell is 16: columns 15 to 19 become 15 to 16, while 18 to 20 become
    // 18 to 16 and the test below drops them.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, last), y1 = std::min(y1, last);
    if (x0 <= x1 && y0 <= y1) d_.tint_cells(x0, y0, x1, y1, s_, kind);
  }
  void sprite(int x, int y, int sx, int sy) const { d_.draw_misc_sprite(x, y, sx, sy); }
  void cross(int centre_kind, int arm_kind) const;
  void row_and_column(int kind) const;
  void square(int half_width, int kind) const;
  void disc(const char* const* mask, int side, int kind) const;
  void sparks(int colour, int mode) const { d_.draw_sparks(cx_, cy_, tx_, ty_, colour, mode); }
  void fill_view(int colour) const;
  void flash() const;
  void target_marks(int kind) const;
  void checker(int sx, int sy, int divisor, int modulus) const;
  void rising_stone() const;
  void glitter(int colour) const;

  Display& d_;
  int cx_, cy_, tx_, ty_, s_;
};

void EffectPainter::cross(int centre_kind, int arm_kind) const {
  tint(cx_, cy_, centre_kind);
  tint(cx_ + 1, cy_, arm_kind);
  tint(cx_, cy_ + 1, arm_kind);
  tint(cx_ - 1, cy_, arm_kind);
  tint(cx_, cy_ - 1, arm_kind);
}

// The crossing cell is tinted twice, once by the row and once by the column.
void EffectPainter::row_and_column(int kind) const {
  if (cy_ >= 0 && cy_ < view_side()) tint_block(0, cy_, view_side() - 1, cy_, kind);
  if (cx_ >= 0 && cx_ < view_side()) tint_block(cx_, 0, cx_, view_side() - 1, kind);
}

// w counts the cells on each side of the centre, so w = 4 gives a square of 9 by 9 cells before
// clipping.
void EffectPainter::square(int w, int kind) const {
  const int last = view_side() - 1;
  const int x0 = std::min(std::max(0, cx_ - w), last), y0 = std::min(std::max(0, cy_ - w), last);
  tint_block(x0, y0, cx_ + w, cy_ + w, kind);
}

// Each row of a disc mask is one run of marked cells.
void EffectPainter::disc(const char* const* mask, int side, int kind) const {
  // The side must be odd for the mask to have a centre cell. In DISC_7 half is 3, and row 0 marks
  // columns 2 to 4, so it tints cx_ - 1 to cx_ + 1 at cy_ - 3. Clipping is left to tint_block.
  const int half = side / 2;
  for (int row = 0; row < side; ++row) {
    const std::string_view cells(mask[row]);
    const auto first = cells.find('1'), last = cells.rfind('1');
    if (first == std::string_view::npos) continue;
    const int y = cy_ - half + row;
    tint_block(cx_ - half + static_cast<int>(first), y, cx_ - half + static_cast<int>(last), y, kind);
  }
}

void EffectPainter::fill_view(int colour) const {
  // rectfill paints both corner pixels too, hence px - 1: with view_radius 8, px is 544 and the
  // fill runs from 0 to 543.
  const int px = view_side() * 32;
  rectfill(d_.play_bmp, 0, 0, px - 1, px - 1, colour);
}

void EffectPainter::flash() const {
  // The cell keeps its own picture under the white; a cell outside the view has none.
  const bool keep = in_visible_area(cx_, cy_);
  // The copy has the colour depth of the play window, so its pixels go out and back unconverted.
  // If the bitmap can't be created, the cell just turns white with the rest.
  BITMAP* saved = keep ? create_bitmap_ex(bitmap_color_depth(d_.play_bmp), 32, 32) : nullptr;
  if (saved) blit(d_.play_bmp, saved, cx_ * 32, cy_ * 32, 0, 0, 32, 32);
  fill_view(d_.col_white);
  if (saved) {
    // The picture must be back before the tint at the end, which is laid over it.
    blit(saved, d_.play_bmp, 0, 0, cx_ * 32, cy_ * 32, 32, 32);
    destroy_bitmap(saved);
  }
  tint(cx_, cy_, 1);
}

// Strength decides how much appears. The sprite or tint on the target is drawn at any strength,
// the line needs more than 150 except for kind 35, and the strokes across the target need more
// than 70. Kind 30 at strength 100 thus shows the tint and the strokes but no line.
void EffectPainter::target_marks(int kind) const {
  BITMAP* bmp = d_.play_bmp;
  if (kind == 48) sprite(tx_, ty_, 0, 400);
  if (kind == 30) tint(tx_, ty_, 4);
  if (kind == 35) tint(tx_, ty_, 3);
  int colour = makecol(0, 96, 0);
  if (kind == 30) colour = makecol(0, 85, 180);
  if (kind == 35) {
    // At low strength v + 16 falls below 0; a channel cannot, so it stays at 0.
    const int v = s_ * 127 / 255 - 32;
    // Strength 255 gives v = 95 and the colour (143, 111, 223); strength 0 gives v = -32 and (16,
    // 0, 96).
    colour = makecol(std::max(0, v + 48), std::max(0, v + 16), std::max(0, v + 128));
  }
  if (s_ > 150 || kind == 35) {
    if (kind == 48) {
      // A call without a bitmap restarts the pen's pixel count, so this line begins with a plus
      // wherever the previous one stopped.
      effect_pens::dotted(nullptr, 0, 0, 0);
      do_line(bmp, centre_px(cx_), centre_px(cy_), centre_px(tx_), centre_px(ty_), colour, effect_pens::dotted);
    } else {
      do_line(bmp, centre_px(cx_), centre_px(cy_), centre_px(tx_), centre_px(ty_), colour, effect_pens::plus);
    }
  }
  if (s_ <= 70) return;
  // Turns a cell and a fraction of it into a pixel: at(5, 0.75) is 184.
  auto at = [](int cell, double frac) { return static_cast<int>((cell + frac) * 32); };
  if (kind == 35) {
    // The two strokes cross in the middle of the target cell; those of kind 30 below run parallel.
    do_line(bmp, at(tx_, 0), at(ty_, 0.75), at(tx_, 1), at(ty_, 0.25), colour, effect_pens::plus);
    do_line(bmp, at(tx_, 0), at(ty_, 0.25), at(tx_, 1), at(ty_, 0.75), colour, effect_pens::plus);
  } else if (kind == 30) {
    do_line(bmp, at(tx_, 0), at(ty_, 0.65), at(tx_, 1), at(ty_, 0.5), colour, effect_pens::plus);
    do_line(bmp, at(tx_, 0), at(ty_, 0.5), at(tx_, 1), at(ty_, 0.35), colour, effect_pens::plus);
  }
}

// Puts the sprite on some cells of a 5 by 5 block. Cells with the same x + y are hit together, and
// each step of divisor in strength moves the pattern by one diagonal.
void EffectPainter::checker(int sx, int sy, int divisor, int modulus) const {
  for (int x = cx_ - 2; x <= cx_ + 2; ++x)
    for (int y = cy_ - 2; y <= cy_ + 2; ++y) {
      // With divisor 25 and modulus 3, cell (4, 4) at strength 100 gives n = 12, a hit; at 125 it
      // gives 13, a miss.
      const int n = x + y + s_ / divisor;
      // Cells left of or above the view can make n negative. The bit test still finds odd numbers
      // there, where n % 2 would be -1.
      const bool hit = modulus == 2 ? (n & 1) != 0 : n % modulus == 0;
      if (hit && in_visible_area(x, y)) sprite(x, y, sx, sy);
    }
}

void EffectPainter::rising_stone() const {
  int x = cx_ * 32;
  // Above 200 the stone stands two cells over the effect's cell, with a line whose last argument
  // runs from 1 at strength 201 to 55 at 255. From 200 down it is shifted right by 200 - s_
  // pixels: 100 pixels at strength 100.
  if (s_ > 200) {
    d_.draw_thick_grey_line(cx_, cy_, cx_, cy_ - 2, makecol(32, 180, 20), (s_ + 56) % 256);
  } else {
    x += 200 - s_;
  }
  if (d_.special_bmp) masked_blit(d_.special_bmp, d_.play_bmp, 32, 400, x, (cy_ - 2) * 32, 32, 32);
}

void EffectPainter::glitter(int colour) const {
  // Only strengths divisible by 5 add a particle, so most calls leave nothing behind.
  if (s_ % 5 != 0) return;
  // Particles take map positions, not window cells. The player stands at cell view_radius, so
  // subtracting that and adding cx_ gives the map column; the random part scatters them.
  const float x = static_cast<float>(me.x - view_radius + cx_ + rand_unit());
  const float y = static_cast<float>(me.y - view_radius + cy_ - 0.5 + rand_unit());
  add_particle(x, y, me.map_level, 19, 500, colour, -1, 0);
}

void EffectPainter::draw(int kind) {
  switch (kind) {
    case 1: tint(cx_, cy_, 2); break;
    case 2: tint(cx_, cy_, 5); break;
    case 3: tint(cx_, cy_, 4); break;
    case 4: tint(cx_, cy_, 6); break;
    case 5: tint(cx_, cy_, 1); break;
    case 6: cross(2, 6); break;
    case 7:
    case 8: cross(2, 5); break;
    case 9: cross(2, 8); break;
    case 38: cross(2, 9); break;
    case 39: cross(2, 10); break;
    case 10: sprite(cx_, cy_, 32, 302); break;
    case 11: sprite(cx_, cy_, 160, 302); break;
    case EFFECT_LIGHTNING_A: d_.draw_bolts(cx_, cy_, tx_, ty_, 0); break;
    case EFFECT_LIGHTNING_B: d_.draw_bolts(cx_, cy_, tx_, ty_, 1); break;
    case 32: d_.draw_bolts(cx_, cy_, tx_, ty_, 2); break;
    case 14: flash(); break;
    case 15: row_and_column(2); break;
    case 16: row_and_column(3); break;
    case 17: row_and_column(4); break;
    case 42: row_and_column(10); break;
    case 18: disc(DISC_7, 7, 1); break;
    case 19: disc(DISC_9, 9, 1); break;
    case 20: disc(DISC_7, 7, 4); break;
    case 21: sparks(makecol(0, draw_between(100, 255), 0), 0); break;
    case 22: {
      // Drawn in a statement of its own because the order in which function arguments are
      // evaluated is not fixed; this way red takes the first random number and blue the second.
      const int r = draw_between(100, 255);
      sparks(makecol(r, 0, draw_between(100, 255)), 0);
      break;
    }
    case 28: sparks(makecol(233, draw_between(0, 199), 26), 0); break;
    case 29: sparks(int_rand(2) == 0 ? makecol(109, 207, 246) : makecol(255, 255, 255), 0); break;
    case 33: {
      const int r = draw_between(159, 254);
      sparks(makecol(r, 255, draw_between(0, 127)), 0);
      break;
    }
    case 23: square(4, 2); break;
    case 24: square(2, 3); break;
    case 25: square(3, 3); break;
    case 26: square(4, 7); break;
    case 27: square(3, 1); break;
    case 45: square(4, 10); break;
    case 46: square(4, 5); break;
    case 30:
    case 35:
    case 48: target_marks(kind); break;
    // The picture steps along the sheet as strength falls: 97 and above use offset 0, 96 uses 32,
    // 64 uses 64 and 0 uses 128.
    case 31: sprite(cx_, cy_, s_ > 127 ? 0 : 32 * ((128 - s_) / 32), 366); break;
    case 34: sprite(cx_, cy_, 224, 302); break;
    case 36: tint(cx_, cy_, 9); break;
    case 37: tint(cx_, cy_, 10); break;
    case 40: checker(160, 334, 50, 2); break;
    case 43: checker(192, 334, 50, 2); break;
    case 41: checker(128, 334, 25, 3); break;
    case 44: d_.draw_grey_line(cx_, cy_, tx_, ty_, makecol(246, 40, 24), s_); break;
    case 47:
      // The black fill has to come first, or it would cover the six tinted cells: the effect's
      // own, two above it and one on each other side.
      fill_view(d_.col_black);
      for (auto [dx, dy] : {std::pair{0, 0}, {0, -1}, {0, -2}, {0, 1}, {-1, 0}, {1, 0}}) tint(cx_ + dx, cy_ + dy, 8);
      break;
    case 49: rising_stone(); break;
    case 50: {
      const int r = int_rand(256), g = int_rand(256);
      sparks(makecol(r, g, int_rand(256)), 2);
      break;
    }
    case 51: glitter(makecol(180, 233, 255)); break;
    case 52: glitter(makecol(255, 221, 154)); break;
    default: break;
  }
}

}  // namespace

namespace effect_pens {

void plus(BITMAP* bitmap, int x, int y, int colour) {
  putpixel(bitmap, x, y, colour);
  putpixel(bitmap, x - 1, y, colour);
  putpixel(bitmap, x + 1, y, colour);
  putpixel(bitmap, x, y - 1, colour);
  putpixel(bitmap, x, y + 1, colour);
}

// A pen for do_line that sets a plus at regular steps and single pixels between. The count lives
// on between calls, so a new line must be preceded by a call with a null bitmap.
void dotted(BITMAP* bitmap, int x, int y, int colour) {
  static int count = 0;
  if (!bitmap) {
    count = 0;
    return;
  }
  // With cell_px 32 a plus comes at every 8th pixel: 0, 8, 16. The lower limit of 1 prevents a
  // division by zero when cell_px is below 4.
  const int every = std::max(1, cell_px / 4);
  if (count % every == 0) {
    plus(bitmap, x, y, colour);
  } else {
    putpixel(bitmap, x, y, colour);
  }
  ++count;
}

}  // namespace effect_pens

void Display::draw_effect(int cx, int cy, int tx, int ty, int kind, int strength, int by_spell) {
  if (!play_bmp || me.get_health(HN_BLIND) || me.get_health(HN_ASLEEP)) return;
  // With by_spell 1, kind is a spell number and is translated first, so the range test below also
  // covers the result of the lookup.
  if (by_spell == 1) kind = spells.get_effect_nr(kind);
  if (kind < 0 || kind > 52) return;
  // Only the low byte counts: 300 becomes 44 and -1 becomes 255. The colour and offset sums in
  // EffectPainter rely on 0 to 255.
  EffectPainter(*this, cx, cy, tx, ty, strength & 0xff).draw(kind);
}

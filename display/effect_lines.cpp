// The line and spark primitives of the visual effects: jagged bolts, a cone of sparks, and
// grey lines (a plus-shaped pen, or a band of single-pixel lines). Coordinates are cells of
// the play window; a cell's point is its centre.
#include <cmath>

#include "client/local_player.h"
#include "client/object_registry.h"
#include "client/utilities.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/effect_pens.h"

namespace {

constexpr float TWO_PI = 6.2831853f;
// A bolt always gets there; this only bounds a walk that somehow would not.
constexpr int MAX_BOLT_STEPS = 1000;

// Wraps putpixel in a plain function whose address do_line can take as its pen.
void plot(BITMAP* bitmap, int x, int y, int colour) { putpixel(bitmap, x, y, colour); }

// The halves are whole pixels: with 32-pixel cells, cell 2 gives 2 * 32 + 16 = 80.
int centre(int cell) { return cell * cell_px + cell_px / 2; }

// One random value feeds the channels, so a colour varies in brightness or paleness but keeps its
// hue: kind 1 runs from red towards white. A dead player gets greys whatever the kind.
int bolt_colour(int kind) {
  const int u = int_rand(255);
  if (me.hp <= 0) return makecol(100 + u / 2, 100 + u / 2, 100 + u / 2);
  switch (kind) {
    case 1: return makecol(255, u, u);
    case 2: return makecol(u / 2, u / 2, 3 * u / 4);
    default: return makecol(u, u, 255);
  }
}

}  // namespace

// Walks three separate bolts between the same two centres; only the random steps make them differ.
// Equal start and end cells give a distance of 0 and draw nothing.
void Display::draw_bolts(int x0, int y0, int x1, int y1, int kind) {
  if (!play_bmp) return;
  const int ex = centre(x1), ey = centre(y1);
  for (int bolt = 0; bolt < 3; ++bolt) {
    int px = centre(x0), py = centre(y0);
    float dist = distance(px, py, ex, ey);
    for (int step = 0; dist > 0 && step < MAX_BOLT_STEPS; ++step) {
      int nx = ex, ny = ey;
      // Further than 25 pixels away, the step aims afresh from the current point, so the random
      // sidesteps don't add up to a miss. Within 25 pixels the segment keeps the exact end point,
      // which makes dist 0 and ends the walk.
      if (dist > 25) {
        const double angle = std::atan2(ey - py, ex - px);
        const int t = xdy(10, 4);
        nx = static_cast<int>(px + t * std::cos(angle) + (int_rand(12) - 6));
        ny = static_cast<int>(py + t * std::sin(angle) + (int_rand(12) - 6));
      }
      do_line(play_bmp, px, py, nx, ny, bolt_colour(kind), plot);
      px = nx;
      py = ny;
      dist = distance(px, py, ex, ey);
    }
  }
}

// Draws nothing itself: it adds particles at map positions, which draw_particles turns back into
// window pixels. The half cell added puts the source at the cell's centre.
void Display::draw_sparks(int x0, int y0, int x1, int y1, int colour, int kind) {
  const float sx = static_cast<float>(me.x - view_radius + x0) + 0.5f;
  const float sy = static_cast<float>(me.y - view_radius + y0) + 0.5f;
  const int shown = me.hp < 1 ? makecol(204, 204, 204) : colour;
  const float a = static_cast<float>(std::atan2(y1 - y0, x1 - x0));
  for (int i = 0; i < 9; ++i) {
    // Spreads the angle over 60 degrees centred on the aim: a random 0.5 gives the aim itself. The
    // full turn added keeps the result positive, since atan2 can return down to -pi.
    const float angle = a + static_cast<float>(rand_unit()) * 1.04719755f - 0.523598775f + TWO_PI;
    if (kind == 2 && int_rand(3) != 1) continue;
    add_particle(sx, sy, me.map_level, kind == 2 ? 4 + 16 : 4, 5000, shown, angle, 0.004f);
  }
}

namespace {

struct CellLine {
  int x0, y0, x1, y1, colour;
};

CellLine grey_line(int x0, int y0, int x1, int y1, int colour, int shade) {
  // Uses the low 8 bits of shade: 0 gives 120 and 255 gives 247, so a line never fades to black
  // through shade alone.
  const int g = 120 + (shade & 0xff) / 2;
  auto px = [](int cell) { return static_cast<int>((cell + 0.5) * cell_px); };
  // The grey is a bit mask on the colour, not a scale factor; white comes out as the grey itself.
  return {px(x0), px(y0), px(x1), px(y1), colour & makecol(g, g, g)};
}

}  // namespace

void Display::draw_grey_line(int x0, int y0, int x1, int y1, int colour, int shade) {
  if (!play_bmp) return;
  const CellLine l = grey_line(x0, y0, x1, y1, colour, shade);
  do_line(play_bmp, l.x0, l.y0, l.x1, l.y1, l.colour, effect_pens::plus);
}

void Display::draw_thick_grey_line(int x0, int y0, int x1, int y1, int colour, int shade) {
  if (!play_bmp) return;
  const CellLine l = grey_line(x0, y0, x1, y1, colour, shade);
  // The copies are shifted along x only. With 32-pixel cells i runs from -8 to 8, which makes 17
  // lines.
  for (int i = -cell_px / 4; i <= cell_px / 4; ++i) do_line(play_bmp, l.x0 + i, l.y0, l.x1 + i, l.y1, l.colour, plot);
}

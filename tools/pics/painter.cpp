/*
 * Turns a parsed recipe into pixels. paint_sheets makes the bitmaps and calls paint_picture for
 * each frame, which sets the clip to the frame's cell and hands the steps to draw_steps. Steps run
 * in recipe order on the same bitmap, so patterns and outlines depend on what earlier steps left
 * there. A "use" step recurses through draw_use with a new Transform and its own colours, while
 * the cell and the step budget stay those of the frame. start_library has to succeed before any
 * bitmap is made.
 */
#include "tools/pics/painter.h"

#include <loadpng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace pics {

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero: -40 / 32 gives -2, not
// -1. Coordinates left of or above the origin therefore scale in the same even steps as the
// others.
int floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

// Maps the coordinates of a step to sheet pixels: x' = ox + x * sx / 32. Picture steps use
// sx = 32 (one pixel a unit); a defined shape gets the box of its "use".
struct Transform {
  int ox = 0, oy = 0, sx = 32, sy = 32;
  int x(int v) const { return ox + floor_div(static_cast<long long>(v) * sx, 32); }
  int y(int v) const { return oy + floor_div(static_cast<long long>(v) * sy, 32); }
};

// What stays fixed while one frame is drawn. draw_use copies it to change the full size, and the
// budget is a pointer so that the copies count down the same number.
struct Context {
  BITMAP* bmp;
  const Recipe& recipe;
  int frame;
  int clip_x0, clip_y0, clip_x1, clip_y1;  // inclusive: the frame's cell
  int full_w, full_h;                      // the whole box in step units
  long* budget;                            // steps left for this frame
};

// Nested shapes multiply: a shape that uses another 256 times, six deep, would never end.
// A frame draws at most this many steps; a recipe that asks for more is cut short.
constexpr long kStepBudget = 200000;

// The library's masked blits skip this colour in 24-bit bitmaps, so it stands for "nothing drawn
// here" in the whole painter.
int mask_colour() { return makecol24(255, 0, 255); }

// A parameter counts from 1, and 0 means a literal colour. The inner call gets no parameters
// because draw_use has already replaced them in the list it passes on.
int resolve(const Colour& c, const std::vector<Colour>& params) {
  if (c.param) {
    if (static_cast<size_t>(c.param) <= params.size()) return resolve(params[static_cast<size_t>(c.param) - 1], {});
    return mask_colour();  // a colour the "use" did not pass leaves that part out
  }
  return makecol24(c.r, c.g, c.b);
}

// Unsigned arithmetic wraps without undefined behaviour, so the result is the same in each run.
// Changing a constant redraws the patterns that use it.
unsigned hash3(int a, int b, int c) {
  unsigned h = static_cast<unsigned>(a) * 0x9E3779B1u;
  h ^= static_cast<unsigned>(b) * 0x85EBCA77u + (h << 6) + (h >> 2);
  h ^= static_cast<unsigned>(c) * 0xC2B2AE3Du + (h << 6) + (h >> 2);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Whether pattern `name` marks the pixel (u, v) of its box at phase `phase`.
bool pattern_hit(const std::string& name, int u, int v, int phase) {
  // Mortar fills row 7 of each 8; the upright joints sit at u = 15 in the first course and,
  // shifted by 8, at u = 7 in the next.
  if (name == "bricks") return v % 8 == 7 || (u + (v / 8 % 2) * 8) % 16 == 15;
  // Each plank row moves its joint by 11: u = 23 in the first row, u = 12 in the second.
  if (name == "planks") return v % 8 == 7 || (u + (v / 8) * 11) % 24 == 23;
  // The hash of the row number shifts each row of stones by 0 to 5 pixels, so the joints do not
  // line up.
  if (name == "cobbles") return v % 6 == 5 || (u + static_cast<int>(hash3(v / 6, 7, 1) % 6)) % 7 == 6;
  if (name == "waves") {
    // Over eight pixels crest runs 0 1 2 3 3 2 1 0. The phase moves it two pixels a frame, so
    // frame 4 looks like frame 0. The last condition keeps waves in alternate blocks of 16 by 8.
    const int s = (u + 2 * phase) % 8;
    const int crest = s < 4 ? s : 7 - s;
    return (v + 8) % 8 == crest + 2 && (v / 8 + u / 16) % 2 == 0;
  }
  // Dashes of 4 in 11 pixels on one row of 7; they move 3 pixels a frame and repeat after 11
  // frames.
  if (name == "ripples") return v % 7 == 3 && (u + phase * 3 + (v / 7) * 5) % 11 < 4;
  // The second test marks the pixel above each hit as well, which makes blades at least two pixels
  // tall. The phase is not used, so grass stands still.
  if (name == "grass") return hash3(u, v, 11) % 17 == 0 || hash3(u, v + 1, 11) % 17 == 0;
  // The phase is part of the hash, so each frame gets a fresh scatter of about one pixel in seven.
  if (name == "speckle") return hash3(u, v, phase + 3) % 7 == 0;
  if (name == "dots") return u % 6 == (v / 6 % 2) * 3 + 1 && v % 6 == 2;
  if (name == "checks") return (u / 4 + v / 4) % 2 == 0;
  if (name == "stripes") return (u + v + phase * 2) % 8 < 2;
  // The hash picks about one 5 by 5 block in five, and the second test draws a diagonal inside it.
  if (name == "cracks") return hash3(u / 5, v / 5, 5) % 5 == 0 && (u + v) % 5 == 0;
  return false;
}

// Declared early because draw_use and draw_steps call each other.
void draw_steps(const Context& ctx, const std::vector<Step>& steps, const Transform& t,
                const std::vector<Colour>& params, int depth);

// Gives inclusive corners, with the whole box as the default when the step has no numbers. Both
// edges go through the transform, so boxes that touch in step units also touch in pixels. The max
// keeps a shrunken box at least one pixel wide: at sx = 16 a width of 1 from 0 would otherwise end
// at -1.
void box_of(const Step& s, const Context& ctx, const Transform& t, int& x0, int& y0, int& x1, int& y1) {
  int bx = 0, by = 0, bw = ctx.full_w, bh = ctx.full_h;
  if (s.numbers.size() >= 4) bx = s.numbers[0], by = s.numbers[1], bw = s.numbers[2], bh = s.numbers[3];
  x0 = t.x(bx), y0 = t.y(by);
  x1 = std::max(x0, t.x(bx + bw) - 1), y1 = std::max(y0, t.y(by + bh) - 1);
}

// Marks only pixels that are already painted, so a pattern placed before any fill draws nothing.
// The loop is cut to the cell, but pattern coordinates count from the uncut box corner, so
// clipping crops the pattern without shifting it.
void draw_pattern(const Context& ctx, const Step& s, const Transform& t, int colour) {
  int x0, y0, x1, y1;
  box_of(s, ctx, t, x0, y0, x1, y1);
  const int mask = mask_colour();
  for (int y = std::max(y0, ctx.clip_y0); y <= std::min(y1, ctx.clip_y1); ++y)
    for (int x = std::max(x0, ctx.clip_x0); x <= std::min(x1, ctx.clip_x1); ++x)
      if (getpixel(ctx.bmp, x, y) != mask && pattern_hit(s.name, x - x0, y - y0, ctx.frame)) putpixel(ctx.bmp, x, y, colour);
}

void draw_gradient(const Context& ctx, const Step& s, const Transform& t, const std::vector<Colour>& params) {
  int x0, y0, x1, y1;
  box_of(s, ctx, t, x0, y0, x1, y1);
  const int a = resolve(s.colours[0], params), b = resolve(s.colours[1], params);
  // The first row gets exactly the first colour and the last row the second: 32 rows give a span
  // of 31. A box of one row would divide by 0 without the max.
  const int span = std::max(1, y1 - y0);
  for (int y = y0; y <= y1; ++y) {
    const int i = y - y0;
    const int r = getr24(a) + (getr24(b) - getr24(a)) * i / span;
    const int g = getg24(a) + (getg24(b) - getg24(a)) * i / span;
    const int bl = getb24(a) + (getb24(b) - getb24(a)) * i / span;
    hline(ctx.bmp, x0, y, x1, makecol24(r, g, bl));
  }
}

void draw_shape(const Context& ctx, const Step& s, const Transform& t, int colour) {
  // Indexed without a length check: the parser has matched the count to shape_arity for the name.
  const std::vector<int>& n = s.numbers;
  BITMAP* b = ctx.bmp;
  if (s.name == "rect" || s.name == "box" || s.name == "disc" || s.name == "ring") {
    const int x0 = t.x(n[0]), y0 = t.y(n[1]);
    const int x1 = std::max(x0, t.x(n[0] + n[2]) - 1), y1 = std::max(y0, t.y(n[1] + n[3]) - 1);
    if (s.name == "rect") rectfill(b, x0, y0, x1, y1, colour);
    if (s.name == "box") rect(b, x0, y0, x1, y1, colour);
    if (s.name == "disc" || s.name == "ring") {
      const int rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
      if (s.name == "disc")
        ellipsefill(b, x0 + rx, y0 + ry, rx, ry, colour);
      else
        ellipse(b, x0 + rx, y0 + ry, rx, ry, colour);
    }
  } else if (s.name == "line") {
    line(b, t.x(n[0]), t.y(n[1]), t.x(n[2]), t.y(n[3]), colour);
  } else if (s.name == "thick") {
    // Two pixels wide at picture scale, wider in proportion for a larger box.
    const int width = std::max(2, t.sx / 16);
    // The same line is drawn at each offset of a width by width square, so it is thick in any
    // direction and grows right and down from its end points.
    for (int dy = 0; dy < width; ++dy)
      for (int dx = 0; dx < width; ++dx)
        line(b, t.x(n[0]) + dx, t.y(n[1]) + dy, t.x(n[2]) + dx, t.y(n[3]) + dy, colour);
  } else if (s.name == "tri") {
    triangle(b, t.x(n[0]), t.y(n[1]), t.x(n[2]), t.y(n[3]), t.x(n[4]), t.y(n[5]), colour);
  }
}

// Paints the unpainted pixels that touch a painted one on a side; corners do not count. It works
// on the frame's whole cell, even inside a "use". Pixels outside the cell count as empty, so a
// neighbouring picture does not get an edge here.
void draw_outline(const Context& ctx, int colour) {
  const int mask = mask_colour();
  std::vector<std::pair<int, int>> edge;
  auto solid = [&](int x, int y) {
    return x >= ctx.clip_x0 && x <= ctx.clip_x1 && y >= ctx.clip_y0 && y <= ctx.clip_y1 &&
           getpixel(ctx.bmp, x, y) != mask;
  };
  for (int y = ctx.clip_y0; y <= ctx.clip_y1; ++y)
    for (int x = ctx.clip_x0; x <= ctx.clip_x1; ++x)
      if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
        edge.emplace_back(x, y);
  // Painted after the scan is complete; a pixel set during the scan would count as solid and the
  // outline would spread.
  for (const auto& p : edge) putpixel(ctx.bmp, p.first, p.second, colour);
}

// The text is drawn once at the font's own size on a mask background and then stretched. The
// position follows the transform but the size does not: inside a "use" of any box, the letters are
// scaled by the step's own factor.
void draw_glyph(const Context& ctx, const Step& s, const Transform& t, int colour) {
  const int scale = s.numbers[2];
  const int w = text_length(font, s.text.c_str()), h = text_height(font);
  if (w <= 0 || h <= 0) return;
  BITMAP* tmp = create_bitmap_ex(24, w, h);
  if (!tmp) return;
  clear_to_color(tmp, mask_colour());
  textout_ex(tmp, font, s.text.c_str(), 0, 0, colour, -1);
  masked_stretch_blit(tmp, ctx.bmp, 0, 0, w, h, t.x(s.numbers[0]), t.y(s.numbers[1]), w * scale, h * scale);
  destroy_bitmap(tmp);
}

void draw_use(const Context& ctx, const Step& s, const Transform& t, const std::vector<Colour>& params, int depth) {
  // Ends shapes that use each other in a circle, which the parser lets through.
  if (depth >= kMaxUseDepth) return;
  auto found = ctx.recipe.defines.find(s.name);
  if (found == ctx.recipe.defines.end()) return;
  // Colours are settled in the caller's terms before going down. With parameters red and blue,
  // "use door $2" makes $1 inside door blue.
  std::vector<Colour> passed;
  for (const Colour& c : s.colours) {
    if (!c.param) {
      passed.push_back(c);
    } else if (static_cast<size_t>(c.param) <= params.size()) {
      passed.push_back(params[static_cast<size_t>(c.param) - 1]);
    } else {
      passed.push_back(Colour{255, 0, 255, true, 0});
    }
  }
  int bx = 0, by = 0, bw = ctx.full_w, bh = ctx.full_h;
  if (s.numbers.size() == 4) bx = s.numbers[0], by = s.numbers[1], bw = s.numbers[2], bh = s.numbers[3];
  // Maps the 32 units of the defined shape onto the box. With "at 16 0 16 16" in an unscaled
  // picture, sx is 16 and inner x = 8 lands at 16 + 8 * 16 / 32 = 20 from the picture's origin.
  Transform inner;
  inner.ox = t.x(bx);
  inner.oy = t.y(by);
  inner.sx = std::max(1, t.x(bx + bw) - inner.ox);
  inner.sy = std::max(1, t.y(by + bh) - inner.oy);
  Context sub = ctx;
  sub.full_w = sub.full_h = 32;
  draw_steps(sub, found->second, inner, passed, depth + 1);
}

void draw_steps(const Context& ctx, const std::vector<Step>& steps, const Transform& t,
                const std::vector<Colour>& params, int depth) {
  for (const Step& s : steps) {
    if (*ctx.budget <= 0) return;
    --*ctx.budget;
    switch (s.kind) {
      case StepKind::Fill: {
        int x0, y0, x1, y1;
        // A step without numbers makes box_of return the whole box, which is the picture or the
        // box of the "use".
        box_of(Step{}, ctx, t, x0, y0, x1, y1);
        rectfill(ctx.bmp, x0, y0, x1, y1, resolve(s.colours[0], params));
        break;
      }
      case StepKind::Gradient: draw_gradient(ctx, s, t, params); break;
      case StepKind::Pattern: draw_pattern(ctx, s, t, resolve(s.colours[0], params)); break;
      case StepKind::Shape: draw_shape(ctx, s, t, resolve(s.colours[0], params)); break;
      case StepKind::Outline: draw_outline(ctx, resolve(s.colours[0], params)); break;
      case StepKind::Glyph: draw_glyph(ctx, s, t, resolve(s.colours[0], params)); break;
      case StepKind::Use: draw_use(ctx, s, t, params, depth); break;
    }
  }
}

}  // namespace

bool start_library() {
  // Only success is remembered, so a call after a failure tries again.
  static bool started = false;
  if (!started) started = install_allegro(SYSTEM_NONE, &errno, nullptr) == 0;
  return started;
}

void paint_picture(BITMAP* sheet, const Recipe& recipe, const Picture& picture, int frame) {
  int x = 0, y = 0;
  frame_origin(recipe, picture, frame, x, y);
  long budget = kStepBudget;
  Context ctx{sheet, recipe, frame, x, y, x + picture.w - 1, y + picture.h - 1, picture.w, picture.h, &budget};
  // Library drawing is cut to the cell, so a shape that is too large does not reach the next
  // picture. draw_pattern and draw_outline keep to the same limits in their own loops.
  set_clip_rect(sheet, ctx.clip_x0, ctx.clip_y0, ctx.clip_x1, ctx.clip_y1);
  Transform t;
  // The drawing moves but the cell does not: with "move 3 0", frame 2 is drawn 6 pixels to the
  // right and cut at the cell's edge.
  t.ox = x + frame * picture.move_dx;
  t.oy = y + frame * picture.move_dy;
  draw_steps(ctx, picture.steps, t, {}, 0);
  set_clip_rect(sheet, 0, 0, sheet->w - 1, sheet->h - 1);
}

std::vector<BITMAP*> paint_sheets(const Recipe& recipe) {
  std::vector<BITMAP*> sheets;
  for (const Sheet& s : recipe.sheets) {
    BITMAP* b = create_bitmap_ex(24, s.w, s.h);
    if (b) clear_to_color(b, mask_colour());
    // A failed bitmap is kept as null so that positions still match recipe.sheets; mkpics reports
    // it.
    sheets.push_back(b);
  }
  // Cells are not cleared first, so where pictures overlap the later one is drawn over the
  // earlier.
  for (const Picture& p : recipe.pictures) {
    BITMAP* b = sheets[static_cast<size_t>(p.sheet)];
    if (!b) continue;
    for (int f = 0; f < p.frames; ++f) paint_picture(b, recipe, p, f);
  }
  return sheets;
}

bool save_picture(BITMAP* bitmap, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path target(path);
  // The error is not tested here, because a missing folder makes save_png fail next.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".part";
  if (save_png(temp.c_str(), bitmap, nullptr) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  std::filesystem::rename(temp, target, ec);
  return !ec;
}

}  // namespace pics

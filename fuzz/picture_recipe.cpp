// Arbitrary text as the picture recipe (game/art/pictures.txt is edited by hand). Nothing
// may crash or trip a sanitizer; an accepted recipe places every frame of every picture
// inside its sheet, names only defined shapes, and paints (when its sheets are small enough
// to paint quickly) without drawing outside the pictures' cells.
#include <allegro.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/pics/painter.h"
#include "tools/pics/picture_recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  pics::Recipe recipe;
  std::string error;
  if (!pics::parse_recipe(text, recipe, error)) {
    if (error.compare(0, 5, "line ") != 0) std::abort();
    return 0;
  }
  long pixels = 0;
  for (const pics::Picture& p : recipe.pictures) {
    const pics::Sheet& s = recipe.sheets.at(static_cast<size_t>(p.sheet));
    for (int f = 0; f < p.frames; ++f) {
      int x = 0, y = 0;
      pics::frame_origin(recipe, p, f, x, y);
      if (x < 0 || y < 0 || x + p.w > s.w || y + p.h > s.h) std::abort();
    }
    for (const pics::Step& st : p.steps)
      if (st.kind == pics::StepKind::Use && !recipe.defines.count(st.name)) std::abort();
    pixels += static_cast<long>(p.w) * p.h * p.frames;
  }
  for (const pics::Sheet& s : recipe.sheets)
    if (s.w * s.h > 256 * 256) return 0;
  if (pixels > 1 << 18 || !pics::start_library()) return 0;
  std::vector<BITMAP*> sheets = pics::paint_sheets(recipe);
  for (BITMAP* b : sheets)
    if (b) destroy_bitmap(b);
  return 0;
}

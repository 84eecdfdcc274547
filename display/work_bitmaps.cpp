#include "display/work_bitmaps.h"

#include <array>

#include "display/allegro_api.h"

namespace {

// Sprites are at most 64 pixels square: a few sizes per depth cover every use.
constexpr int SLOTS = 16;

struct Slot {
  int depth = 0, w = 0, h = 0;
  BITMAP* bitmap = nullptr;
};

std::array<std::array<Slot, SLOTS>, WORK_BITMAP_USES> slots;

}  // namespace

BITMAP* work_bitmap(WorkBitmapUse use, int depth, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  std::array<Slot, SLOTS>& mine = slots[static_cast<size_t>(use)];
  for (Slot& s : mine)
    if (s.bitmap && s.depth == depth && s.w == w && s.h == h) return s.bitmap;
  for (Slot& s : mine) {
    if (s.bitmap) continue;
    s = Slot{depth, w, h, create_bitmap_ex(depth, w, h)};
    return s.bitmap;
  }
  // Every slot taken by other sizes: the oldest gives way.
  Slot& reused = mine[0];
  destroy_bitmap(reused.bitmap);
  reused = Slot{depth, w, h, create_bitmap_ex(depth, w, h)};
  return reused.bitmap;
}

/*
 * Compares each new frame with a kept copy of the last one and blits only the runs of rows that
 * changed. A new size, depth or screen, or a call to forget, leads to a full copy instead. Changed
 * runs go into the kept copy as well as the screen, or the next comparison would be against old
 * pixels.
 */
#include "display/shown_frame.h"

#include <cstring>

#include "display/allegro_api.h"
#include "display/bitmap_slot.h"

namespace {

size_t row_bytes(BITMAP* b) { return static_cast<size_t>(b->w) * static_cast<size_t>((bitmap_color_depth(b) + 7) / 8); }

bool same_row(BITMAP* a, BITMAP* b, int y, size_t bytes) { return std::memcmp(a->line[y], b->line[y], bytes) == 0; }

}  // namespace

ShownFrame::~ShownFrame() { forget(); }

void ShownFrame::forget() {
  replace_bitmap(shown_, nullptr);
  screen_ = nullptr;
}

void ShownFrame::show(BITMAP* frame, BITMAP* screen) {
  rows_put_ = 0;
  if (!frame || !screen) return;
  const bool comparable = shown_ && screen_ == screen && shown_->w == frame->w && shown_->h == frame->h &&
                          bitmap_color_depth(shown_) == bitmap_color_depth(frame);
  if (!comparable) {
    replace_bitmap(shown_, create_bitmap_ex(bitmap_color_depth(frame), frame->w, frame->h));
    screen_ = screen;
    blit(frame, screen, 0, 0, 0, 0, frame->w, frame->h);
    rows_put_ = frame->h;
    if (shown_) blit(frame, shown_, 0, 0, 0, 0, frame->w, frame->h);
    else screen_ = nullptr;  // nothing kept: the next show puts all again
    return;
  }
  const size_t bytes = row_bytes(frame);
  for (int y = 0; y < frame->h;) {
    if (same_row(frame, shown_, y, bytes)) {
      ++y;
      continue;
    }
    // Neighbouring changed rows go out in one blit: if rows 3, 4 and 5 differ, y is 3 and end
    // stops at 6, a height of 3.
    int end = y + 1;
    while (end < frame->h && !same_row(frame, shown_, end, bytes)) ++end;
    blit(frame, screen, 0, y, 0, y, frame->w, end - y);
    blit(frame, shown_, 0, y, 0, y, frame->w, end - y);
    rows_put_ += end - y;
    y = end;
  }
}

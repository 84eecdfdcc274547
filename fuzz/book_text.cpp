// A book's text as the server sends it, once inflated: arbitrary bytes cut into lines and
// spreads and drawn spread by spread into a memory bitmap. Nothing may crash or trip a
// sanitizer; every line is at most 25 bytes, no spread turns past the last, and each cut
// shortens the text (so the cutting ends).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/allegro_api.h"
#include "display/book_lines.h"
#include "display/display.h"
#include "fuzz/memory_display.h"

namespace {

Display* display_object = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  display_object = fuzz::memory_display();
  display_object->book_bmp = create_bitmap(450, 350);
  display_object->book_font = font;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Display& disp = *display_object;
  const std::string text(reinterpret_cast<const char*>(data), size);

  BookLineCutter cutter(text);
  while (!cutter.done()) {
    const size_t before = cutter.rest().size();
    const std::string line = cutter.next(25);
    if (line.size() > 25 || cutter.rest().size() >= before) std::abort();
  }

  disp.open_book(text);
  if (disp.book_pages < 1 || disp.book_page != 1) std::abort();
  // Every spread, then one turn past each end.
  for (int spread = 1; spread <= disp.book_pages && spread <= 64; ++spread) {
    disp.draw_book();
    disp.book_next_page();
  }
  disp.book_next_page();
  if (disp.book_page > disp.book_pages) std::abort();
  // At most 65 turns forward were made: as many back reach the first spread.
  for (int turn = 0; turn < 70; ++turn) disp.book_prev_page();
  if (disp.book_page != 1) std::abort();
  return 0;
}

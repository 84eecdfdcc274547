// The book viewer: a book the server sent, cut into lines of 25 characters, 20 lines a
// page and two pages a spread, drawn over the book picture in the play window.
#include <algorithm>
#include <cstdint>
#include <string>

#include "client/client_settings.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/book_lines.h"
#include "display/display.h"

namespace {

constexpr int LINE_WIDTH = 25;
constexpr int PAGE_LINES = 20, SPREAD_LINES = 40;

}  // namespace

void Display::open_book(const std::string& text) {
  book_page = 1;
  book_text = text;
  // Cut once, in order, numbered as the pages show them: a blank line that would open a
  // page is dropped without using up its number, so no page starts blank.
  book_lines.clear();
  BookLineCutter cutter(book_text);
  book_bytes_visited = 0;
  while (!cutter.done()) {
    std::string line = cutter.next(LINE_WIDTH);
    if (book_lines.size() % PAGE_LINES == 0) {
      book_bytes_visited += line.size();
      if (trim2(line).empty()) continue;
    }
    book_lines.push_back(std::move(line));
  }
  book_bytes_visited += cutter.bytes_visited();
  const int lines = static_cast<int>(std::min<size_t>(book_lines.size(), INT32_MAX - SPREAD_LINES));
  book_pages = std::max(1, (lines + SPREAD_LINES - 1) / SPREAD_LINES);
}

void Display::book_next_page() {
  if (book_page < book_pages) ++book_page;
}

void Display::book_prev_page() {
  if (book_page > 1) --book_page;
}

void Display::draw_book() {
  if (!book_bmp || book_text.empty() || !scratch_bmp || !play_bmp) return;
  FONT* font = text_font(book_font);
  // Made once: the line height of the book font and the ink.
  static const int line_height = text_height(font) + 3;
  static const int ink = makecol(102, 51, 0);
  blit(book_bmp, scratch_bmp, 0, 0, 0, 0, book_bmp->w, book_bmp->h);
  const size_t first = static_cast<size_t>(SPREAD_LINES) * static_cast<size_t>(std::max(book_page - 1, 0));
  for (size_t n = first; n < book_lines.size() && n < first + SPREAD_LINES; ++n) {
    const int on_spread = static_cast<int>(n - first);
    const int x = on_spread < PAGE_LINES ? 60 : 275;
    textout_ex(scratch_bmp, font, book_lines[n].c_str(), x, 95 + (on_spread % PAGE_LINES) * line_height, ink, -1);
  }
  textprintf_ex(scratch_bmp, font, 145, 330, ink, -1, "%d", 2 * book_page - 1);
  textprintf_ex(scratch_bmp, font, 370, 330, ink, -1, "%d", 2 * book_page);
  clear_bitmap(play_bmp);
  const int x = (play_w * disp_tile / cell_px - book_bmp->w) / 2, y = (res_y - book_bmp->h) / 2;
  blit(scratch_bmp, play_bmp, 0, 0, x, y, book_bmp->w, book_bmp->h);
}

// The book viewer: a book the server sent, cut into lines of 25 characters, 20 lines a
// page and two pages a spread, drawn over the book picture in the play window.
#include <string>

#include "client/client_settings.h"
#include "common/message_colours.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace {

constexpr int LINE_WIDTH = 25;
constexpr int PAGE_LINES = 20, SPREAD_LINES = 40;

// Cuts the book's lines in order, numbering them as the pages show them: a blank line that
// would open a page is dropped without using up its number, so no page starts blank.
// `take` gets each numbered line and answers false to stop.
template <class Take>
void for_each_book_line(const std::string& text, Take take) {
  std::string rest = text;
  int number = 0;
  while (!rest.empty()) {
    const std::string line = Display::book_take_line(rest, LINE_WIDTH);
    if (number % PAGE_LINES == 0 && trim2(line).empty()) continue;
    if (!take(++number, line)) return;
  }
}

}  // namespace

std::string Display::book_take_line(std::string& rest, int width) {
  rest = trim2(rest);
  std::string line = rest.substr(0, static_cast<size_t>(std::max(0, width)));
  bool forced = false;
  if (const size_t brk = line.find(WINDOW_LINE_BREAK); brk != std::string::npos) {
    line.resize(brk);
    forced = true;
  } else if (static_cast<int>(line.size()) == width) {
    // Break at the last blank; a word longer than the line is cut where the line ends.
    if (const size_t blank = line.rfind(' '); blank != std::string::npos && blank > 0) line.resize(blank);
  }
  rest.erase(0, line.size() + (forced ? 1 : 0));
  return line;
}

void Display::open_book(const std::string& text) {
  book_page = 1;
  book_text = text;
  // Counted as draw_book numbers the lines, so that every spread has a line to show.
  int lines = 0;
  for_each_book_line(text, [&](int number, const std::string&) {
    lines = number;
    return true;
  });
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
  const int first = SPREAD_LINES * (book_page - 1) + 1, last = SPREAD_LINES * book_page;
  for_each_book_line(book_text, [&](int number, const std::string& line) {
    if (number < first) return true;
    const int j = (number - first) % PAGE_LINES;
    const int x = number - first < PAGE_LINES ? 60 : 275;
    textout_ex(scratch_bmp, font, line.c_str(), x, 95 + j * line_height, ink, -1);
    return number < last;
  });
  textprintf_ex(scratch_bmp, font, 145, 330, ink, -1, "%d", 2 * book_page - 1);
  textprintf_ex(scratch_bmp, font, 370, 330, ink, -1, "%d", 2 * book_page);
  clear_bitmap(play_bmp);
  const int x = (play_w * disp_tile / cell_px - book_bmp->w) / 2, y = (res_y - book_bmp->h) / 2;
  blit(scratch_bmp, play_bmp, 0, 0, x, y, book_bmp->w, book_bmp->h);
}

// Word-wrapped text in a box: the card texts and the side panel's detail lines.
#include <algorithm>

#include "display/allegro_api.h"
#include "display/display.h"

namespace {

// The work buffer of the wrapping, terminator included: a longer text is cut.
constexpr size_t WRAP_BUFFER = 5120;

// Draws one word (or one character of a word wider than the box) unless its line lies
// below the box.
void put_text(BITMAP* dest, FONT* font, const std::string& text, int x, int line_top, int bottom, int colour) {
  if (dest && line_top < bottom) textout_ex(dest, font, text.c_str(), x, line_top, colour, -1);
}

}  // namespace

int Display::draw_wrapped_text(BITMAP* dest, FONT* font_wanted, int x, int y, int width, int height, int colour,
                               const std::string& text) {
  FONT* const f = text_font(font_wanted);
  const std::string work = text.substr(0, std::min(text.size(), WRAP_BUFFER - 1));
  // Only the text up to its last line feed is drawn.
  const size_t end = work.rfind('\n');
  if (end == std::string::npos) return 0;

  const int line_h = text_height(f) + 1;
  const int space_w = text_length(f, " ");
  const int right = x + width, bottom = y + height;
  int top = y, cx = x;
  bool line_used = false;
  auto new_line = [&] {
    top += line_h;
    cx = x;
    line_used = false;
  };

  size_t pos = 0;
  while (pos <= end) {
    const size_t stop = work.find('\n', pos);
    const std::string paragraph = work.substr(pos, stop - pos);
    pos = stop + 1;
    size_t w = 0;
    while (w < paragraph.size()) {
      if (paragraph[w] == ' ') {
        ++w;
        continue;
      }
      const size_t word_end = std::min(paragraph.find(' ', w), paragraph.size());
      const std::string word = paragraph.substr(w, word_end - w);
      w = word_end;
      const int word_w = text_length(f, word.c_str());
      const int start = line_used ? cx + space_w : x;
      if (start + word_w <= right) {
        put_text(dest, f, word, start, top, bottom, colour);
        cx = start + word_w;
        line_used = true;
        continue;
      }
      if (line_used) new_line();
      if (word_w <= width) {
        put_text(dest, f, word, x, top, bottom, colour);
        cx = x + word_w;
        line_used = true;
        continue;
      }
      // A word wider than the box runs character by character to the right edge and on.
      char glyph[2] = {0, 0};
      for (char c : word) {
        glyph[0] = c;
        const int char_w = text_length(f, glyph);
        if (line_used && cx + char_w > right) new_line();
        put_text(dest, f, glyph, cx, top, bottom, colour);
        cx += char_w;
        line_used = true;
      }
    }
    new_line();
  }
  return top - y;
}

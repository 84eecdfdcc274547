// The book viewer: cutting lines, counting spreads, turning pages and drawing a spread.
#include <string>

#include "display/allegro_api.h"
#include "display/book_lines.h"
#include "tests/display/play_window_fixture.h"

namespace {

TEST(BookLines, AreCutAtBlanksForcedBreaksAndTheWidth) {
  struct Case {
    std::string text, line, rest;
  };
  const std::string word30 = "abcdefghijklmnopqrstuvwxyz1234";
  const Case cases[] = {
      {word30, word30.substr(0, 25), "z1234"},
      {"abc\x1f" "def", "abc", "def"},
      {"  \t\r\nhello world  \n", "hello world", ""},
      {"the quick brown fox jumps over", "the quick brown fox", " jumps over"},
      {"\x1f" "abc", "", "abc"},
      {" abcdefghijklmnopqrstuvwxy z", "abcdefghijklmnopqrstuvwxy", " z"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    BookLineCutter cutter(c.text);
    EXPECT_EQ(cutter.next(25), c.line) << c.text;
    EXPECT_EQ(cutter.rest(), c.rest) << c.text;
  }
}

class Book : public PlayWindow {
 protected:
  Book() {
    dd().book_bmp = create_bitmap(450, 350);
    clear_to_color(dd().book_bmp, makecol(250, 240, 200));
    dd().book_font = font;
  }
  // Text of n lines "line 1", "line 2", ... each ending in a forced break.
  static std::string lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\x1f";
    return text;
  }
  // Whether ink lies in the rectangle of the book picture (its own coordinates).
  bool ink_in(int x, int y, int w, int h) {
    BITMAP* p = dd().play_bmp;
    const int ox = (dd().play_w * dd().disp_tile / cell_px - dd().book_bmp->w) / 2;
    const int oy = (res_y - dd().book_bmp->h) / 2;
    for (int i = x; i < x + w; ++i)
      for (int j = y; j < y + h; ++j)
        if (rgb_at(p, ox + i, oy + j) == (Rgb{102, 51, 0})) return true;
    return false;
  }
};

// A book many times longer than any real one: cutting it is one pass over its bytes, so
// the bytes looked at stay a few per byte of the text at any length (work that grew with
// the square would pass thousands per byte at these lengths).
TEST_F(Book, IsCutInWorkThatGrowsWithTheText) {
  const std::string sentence = "The river runs under the bridge of the old town, ";
  for (const size_t size : {size_t{1000}, size_t{100000}, size_t{400000}}) {
    std::string text;
    while (text.size() < size) text += sentence;
    dd().open_book(text);
    ASSERT_GT(dd().book_pages, static_cast<int>(size / 1000));
    EXPECT_GE(dd().book_bytes_visited, text.size()) << "every byte is read";
    EXPECT_LE(dd().book_bytes_visited, 8 * text.size()) << text.size() << " bytes";
  }
}

TEST_F(Book, SpreadsAreCountedAsDrawnAndTurnWithinTheBook) {
  dd().open_book(lines(1, 41));
  EXPECT_EQ(dd().book_pages, 2);
  EXPECT_EQ(dd().book_page, 1);
  dd().book_next_page();
  dd().book_next_page();
  EXPECT_EQ(dd().book_page, 2) << "no turning past the last spread";
  dd().book_prev_page();
  dd().book_prev_page();
  EXPECT_EQ(dd().book_page, 1);
  dd().open_book(lines(1, 40));
  EXPECT_EQ(dd().book_pages, 1);
  // A blank line opening the right page is not counted, so 40 lines and it fill one spread.
  dd().open_book(lines(1, 20) + "\x1f" + lines(21, 40));
  EXPECT_EQ(dd().book_pages, 1);
}

TEST_F(Book, ASpreadDrawsBothPagesAndTheirNumbers) {
  clear_to_color(dd().play_bmp, makecol(1, 2, 3));
  dd().open_book(lines(1, 20) + "\x1f" + lines(21, 45));
  dd().draw_book();
  EXPECT_TRUE(ink_in(60, 95, 100, 12)) << "the left page's first line";
  EXPECT_TRUE(ink_in(275, 95, 100, 12)) << "the right page starts with line 21, not the blank";
  EXPECT_TRUE(ink_in(145, 330, 10, 10)) << "page 1";
  EXPECT_TRUE(ink_in(370, 330, 10, 10)) << "page 2";
  EXPECT_FALSE(ink_in(0, 0, 50, 90));
  EXPECT_EQ(rgb_at(dd().play_bmp, 0, 0), (Rgb{0, 0, 0})) << "the play window is cleared around the book";
  dd().book_next_page();
  dd().draw_book();
  EXPECT_TRUE(ink_in(60, 95, 100, 12)) << "lines 41..45";
  EXPECT_FALSE(ink_in(275, 95, 100, 12)) << "an empty right page";
  EXPECT_TRUE(ink_in(145, 330, 20, 10)) << "page 3";
}

TEST_F(Book, NothingIsDrawnWithoutAPictureOrText) {
  clear_to_color(dd().play_bmp, makecol(1, 2, 3));
  dd().open_book("");
  dd().draw_book();
  EXPECT_EQ(rgb_at(dd().play_bmp, 5, 5), (Rgb{1, 2, 3}));
  dd().open_book("some text");
  destroy_bitmap(dd().book_bmp);
  dd().book_bmp = nullptr;
  dd().draw_book();
  EXPECT_EQ(rgb_at(dd().play_bmp, 5, 5), (Rgb{1, 2, 3}));
}

}  // namespace

// Word-wrapped text: words wrap at the box's width, a word wider than the box runs on
// character by character, lines below the box are counted but not drawn, only the text up
// to its last line feed is drawn, and a text longer than the work buffer is cut.
#include "display/allegro_api.h"
#include "tests/display/display_fixture.h"

namespace {

class WrappedText : public DisplayTest {
 protected:
  Display& disp = laid_out(800, 600);
  const int background = makecol(1, 2, 3);
};

TEST_F(WrappedText, Cases) {
  // The library's font: 8 pixels a character, lines 9 pixels apart.
  struct Case {
    const char* label;
    std::string text;
    int width, height;
    std::vector<std::pair<int, std::string>> lines;  // line number, text drawn there
    int height_used;
  };
  const Case cases[] = {
      {"words wrap at the width", "one two three\n", 64, 100, {{0, "one two"}, {1, "three"}}, 18},
      {"a word ending on the edge stays", "one two\n", 56, 100, {{0, "one two"}}, 9},
      {"a wide word runs on", "abcdefghijkl\n", 40, 100, {{0, "abcde"}, {1, "fghij"}, {2, "kl"}}, 27},
      {"a wide word after a word starts a line", "ab abcdefgh\n", 40, 100, {{0, "ab"}, {1, "abcde"}, {2, "fgh"}}, 27},
      {"paragraphs, blank ones too", "a\n\nb\n", 80, 100, {{0, "a"}, {2, "b"}}, 27},
      {"lines below the box are counted only", "a\nb\nc\n", 80, 18, {{0, "a"}, {1, "b"}}, 27},
      {"nothing after the last line feed", "abc\ndef", 80, 100, {{0, "abc"}}, 9},
      {"no line feed: nothing", "abc", 80, 100, {}, 0},
      {"a text over the buffer loses its tail", std::string(5200, 'a') + "\n", 80, 100, {}, 0},
  };
  BITMAP* canvas = create_bitmap(200, 120);
  for (const Case& c : cases) {
    clear_to_color(canvas, background);
    const int used = disp.draw_wrapped_text(canvas, nullptr, 10, 5, c.width, c.height, disp.col_white, c.text);
    EXPECT_EQ(used, c.height_used) << c.label;
    std::vector<TextAt> expected;
    for (const auto& [line, text] : c.lines) expected.push_back({10, 5 + 9 * line, text, disp.col_white});
    EXPECT_TRUE(holds_texts(canvas, 0, 0, 200, 120, background, expected)) << c.label;
  }
  destroy_bitmap(canvas);
}

}  // namespace

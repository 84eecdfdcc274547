// The message log: repeats, wrapping with the carried colour and font, the bound of 100
// lines, the coloured drawing with its shadow, keyword hotspots and the talk keywords, the
// bracketed card name, and scrolling.
#include <set>

#include "client/dispatch_state.h"
#include "client/registry/ids.h"
#include "display/allegro_api.h"
#include "common/message_colours.h"
#include "tests/display/display_fixture.h"
#include "tests/display/interface_mode_switch.h"

namespace {

// Exercises the message log from both ends: texts go in through msg() and come out as stored lines
// in msg_lines, or as pixels, hotspots and talk keywords once drawn. A stored line starts with a
// control byte, 16 by default, so expected lines are built with this helper. It also marks changes
// inside a text: 19 and 9 set a colour, 31 and 30 switch runes on and off, 22 opens a keyword and
// 29 closes it. The newest line sits at index 99 and older ones move towards 0. Keywords and
// hotspots arise while drawing, so those tests must draw before they look.
std::string coded(uint8_t code, const std::string& text) { return std::string(1, static_cast<char>(code)) + text; }

class MessageLog : public DisplayTest {
 protected:
  // The member initialisers, laid_out() among them, run before this body, so the width of 20 holds
  // for a test unless the test sets its own.
  MessageLog() { disp.msg_chars_per_line = 20; }
  ~MessageLog() override {
    dispatch.talk_partner_id = saved_partner_;
    // The registry and the dispatch state outlive the fixture, so the name and partner set by the
    // talk keyword test are taken back here.
    ids::erase(TALKER);
  }

  // The newest n lines, oldest first.
  std::vector<std::string> newest(int n) const {
    // The log is filled from its end, so the newest n lines are the indexes from MSG_LOG_LINES - n
    // up: for n = 3 these are 97, 98 and 99.
    std::vector<std::string> out;
    for (int i = MSG_LOG_LINES - n; i < MSG_LOG_LINES; ++i) out.push_back(disp.msg_lines[i].text);
    return out;
  }

  // The pixels a character covers when the library's font draws it at (x, y).
  static std::set<std::pair<int, int>> glyph_pixels(char c, int x, int y) {
    BITMAP* probe = create_bitmap(64, 64);
    // create_bitmap leaves the memory as it was, and the scan below takes any non-zero pixel as
    // part of the glyph, so the probe must be cleared first.
    clear_bitmap(probe);
    const char text[2] = {c, 0};
    textout_ex(probe, font, text, 8, 8, makecol(255, 255, 255), -1);
    std::set<std::pair<int, int>> out;
    for (int py = 0; py < 64; ++py)
      for (int px = 0; px < 64; ++px)
        if (getpixel(probe, px, py) != 0) out.insert({px - 8 + x, py - 8 + y});
    destroy_bitmap(probe);
    return out;
  }

  static constexpr int TALKER = 105;
  Display& disp = laid_out(800, 600);
  TalkModeSwitch mode_;
  // Read when the fixture is built, before a test body can put another partner in place.
  int saved_partner_ = dispatch.talk_partner_id;
};

TEST_F(MessageLog, RepeatsAreCountedNotStored) {
  disp.msg("hello");
  disp.msg("hello");
  disp.msg("hello");
  EXPECT_EQ(disp.msg_lines[99].text, coded(16, "hello"));
  EXPECT_EQ(disp.msg_lines[99].repeat, 3);
  // The count is kept beside the text and joined to it by msg_line_text(), so the stored text
  // stays comparable with the next message.
  EXPECT_EQ(disp.msg_line_text(99), coded(16, "hello (x3)"));
  EXPECT_EQ(disp.msg_lines[98].text, "");

  // Just the newest line is compared for a repeat: the second "a" follows "b", so it takes a line
  // of its own.
  disp.msg("a");
  disp.msg("b");
  disp.msg("a");
  EXPECT_EQ(newest(3), (std::vector<std::string>{coded(16, "a"), coded(16, "b"), coded(16, "a")}));
  EXPECT_EQ(disp.msg_line_text(99), coded(16, "a")) << "a count of 1 is not shown";
  EXPECT_EQ(disp.get_last_msg(), "a");
}

TEST_F(MessageLog, Wrapping) {
  // The tab is byte 9, the same value as the yellow-green colour code, so it must pass through
  // unchanged and not count as a blank.
  const std::string tab_rest = "a\tb";
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
  };
  // The limit of 20 counts control bytes, and the blank at the break must fall within it too. In
  // the first case byte 16 and "hello world this is" fill all 20, the next blank would be the
  // 21st, so the break falls back to the one after "this". A word without a blank is cut after 19
  // letters. A carried colour replaces the leading 16 of the next line, while carried runes follow
  // it as a second byte.
  const Case cases[] = {
      {"at the last blank that fits", "hello world this is long",
       {coded(16, "hello world this"), coded(16, "is long")}},
      {"a long word is cut hard", "abcdefghijklmnopqrstuvwxyz0123",
       {coded(16, "abcdefghijklmnopqrs"), coded(16, "tuvwxyz0123")}},
      {"colour 19 carried over", coded(19, "red words go on and on"),
       {coded(16, coded(19, "red words go on")), coded(19, "and on")}},
      {"runes carried over", coded(31, "runic words go on and on"),
       {coded(16, coded(31, "runic words go on")), coded(16, coded(31, "and on"))}},
      {"runes switched off again are not", coded(31, "ru") + coded(30, "plain words go on"),
       {coded(16, coded(31, "ru" + coded(30, "plain words go"))), coded(16, "on")}},
      {"underscores print as blanks", "one_two", {coded(16, "one two")}},
      {"a tab is a colour code, no break", tab_rest, {coded(16, tab_rest)}},
  };
  for (const Case& c : cases) {
    disp.msg("%s", "-");  // a different newest line, so nothing counts as a repeat
    // msg() takes a format string, so the text is passed as an argument and a percent sign in it
    // would not be read as a format.
    disp.msg("%s", c.text.c_str());
    EXPECT_EQ(newest(static_cast<int>(c.lines.size())), c.lines) << c.label;
    EXPECT_EQ(disp.msg_wrapping, 0) << c.label;
  }
}

TEST_F(MessageLog, KeepsTheNewestHundredAndPrintsLongLinesWhole) {
  // This sends 101 messages, one more than the log holds, so m0 drops out and m1 becomes the
  // oldest.
  for (int i = 0; i <= 100; ++i) disp.msg("m%d", i);
  EXPECT_EQ(disp.msg_lines[0].text, coded(16, "m1"));
  EXPECT_EQ(disp.msg_lines[99].text, coded(16, "m100"));

  // 20,000 bytes of distinct words: every word arrives, in order, over the kept lines.
  disp.msg_chars_per_line = 250;
  std::string text;
  std::vector<std::string> words;
  // Words of 7 bytes and a blank make 2501 words. A line of 250 bytes holds 31 of them (248 bytes
  // with the colour byte), so the text needs 81 lines and fits into the 100 kept ones without
  // losing its start.
  for (int i = 0; text.size() < 20000; ++i) {
    words.push_back("w" + std::to_string(100000 + i));
    text += (i ? " " : "") + words.back();
  }
  disp.msg("%s", text.c_str());
  std::vector<std::string> printed;
  bool started = false;
  for (const MsgLine& line : disp.msg_lines) {
    ASSERT_LE(line.text.size(), 250u);
    // Lines left from the m messages stand above the long text, so collecting starts at the line
    // with the first word.
    if (line.text.find("w100000") != std::string::npos) started = true;
    if (!started) continue;
    // Position 0 is the colour byte, not part of a word.
    size_t p = 1;
    while (p < line.text.size()) {
      // For the last word of a line find() returns npos, and the minimum turns that into the end
      // of the line.
      const size_t end = std::min(line.text.find(' ', p), line.text.size());
      printed.push_back(line.text.substr(p, end - p));
      p = end + 1;
    }
  }
  EXPECT_EQ(printed, words);
}

// A text from the server of any length is wrapped in one pass over its bytes: the bytes
// the wrapping reads and writes stay a few per byte of the text at any length (work that
// grew with the square would pass thousands per byte at these lengths).
TEST_F(MessageLog, LongTextsWrapInWorkThatGrowsWithTheText) {
  disp.msg_chars_per_line = 80;
  for (const size_t size : {size_t{1000}, size_t{100000}, size_t{400000}}) {
    std::string text;
    for (int i = 0; text.size() < size; ++i) text += "word" + std::to_string(i % 1000) + " ";
    disp.msg("%s", text.c_str());
    ASSERT_FALSE(disp.msg_lines[MSG_LOG_LINES - 1].text.empty());
    // The lower bound keeps the test meaningful: a counter that stayed at zero would pass the
    // upper bound alone.
    EXPECT_GE(disp.msg_bytes_visited, text.size()) << "every byte is read";
    EXPECT_LE(disp.msg_bytes_visited, 8 * text.size()) << text.size() << " bytes";
  }
}

TEST_F(MessageLog, GlyphsInTheirColoursWithAShadow) {
  BITMAP* canvas = create_bitmap(200, 40);
  clear_to_color(canvas, makecol(1, 2, 3));
  // Control bytes take no room, so the letters stand 8 pixels apart at 10, 18 and 26. Code 31
  // changes the font and not the colour, which is why C is expected in the colour of B.
  disp.draw_coloured_text(canvas, coded(19, "A") + coded(9, "B") + coded(31, "C"), 10, 10);
  struct Glyph {
    char c;
    int x, colour;
  };
  const Glyph glyphs[] = {{'A', 10, makecol(254, 0, 0)}, {'B', 18, makecol(204, 255, 0)}, {'C', 26, makecol(204, 255, 0)}};
  for (size_t i = 0; i < 3; ++i) {
    const Glyph& g = glyphs[i];
    // The next character is drawn over this one's shadow.
    const auto next = i + 1 < 3 ? glyph_pixels(glyphs[i + 1].c, glyphs[i + 1].x, 10) : std::set<std::pair<int, int>>();
    const auto body = glyph_pixels(g.c, g.x, 10);
    ASSERT_FALSE(body.empty());
    for (const auto& [px, py] : body) EXPECT_EQ(getpixel(canvas, px, py), g.colour) << g.c << " at " << px << "," << py;
    // The shadow lies 2 pixels right and 2 down. That of A reaches from x = 12 into the cell of B
    // at 18, so pixels covered by either body are left out of the check.
    const auto shadow = glyph_pixels(g.c, g.x + 2, 12);
    int shadow_seen = 0;
    for (const auto& [px, py] : shadow)
      if (!body.count({px, py}) && !next.count({px, py})) {
        EXPECT_EQ(getpixel(canvas, px, py), makecol(0, 0, 0)) << g.c << " shadow at " << px << "," << py;
        ++shadow_seen;
      }
    // Without this the loop would also pass if it had skipped each shadow pixel.
    EXPECT_GT(shadow_seen, 0);
  }
  destroy_bitmap(canvas);
}

TEST_F(MessageLog, KeywordHotspotsAndTheBracketWord) {
  BITMAP* canvas = create_bitmap(400, 40);
  // "say " is four characters of 8 pixels: the keyword starts 4 pixels before its text.
  const std::string line = coded(16, "say ") + coded(22, "hi") + coded(29, " [Fireball] ") + coded(22, "open");
  disp.draw_coloured_text(canvas, line, 3, 5);
  ASSERT_EQ(disp.hotspots.size(), 1u) << "a keyword still open at the end makes none";
  const Hotspot& h = disp.hotspots[0];
  EXPECT_EQ(h.x, 31);
  EXPECT_EQ(h.y, 5);
  EXPECT_EQ(h.w, 20);
  EXPECT_EQ(h.h, 10);
  EXPECT_EQ(h.label, "hi");
  EXPECT_EQ(disp.bracket_word, "Fireball");

  // The same place again adds nothing, even under another label.
  disp.add_hotspot(31, 5, 99, 99, "other");
  EXPECT_EQ(disp.hotspots.size(), 1u);

  // Inclusive on the right, exclusive at the bottom.
  struct Hit {
    int x, y;
    const char* label;
  };
  const Hit hits[] = {{31, 5, "hi"}, {51, 5, "hi"}, {52, 5, ""}, {30, 5, ""}, {40, 14, "hi"}, {40, 15, ""}, {40, 4, ""}};
  for (const Hit& hit : hits) EXPECT_EQ(disp.get_hotspot_at(hit.x, hit.y), hit.label) << hit.x << "," << hit.y;
  destroy_bitmap(canvas);
}

TEST_F(MessageLog, TalkKeywordsAreTheTalkPartnersOnly) {
  struct Case {
    const char* label;
    std::string partner_name;
    bool talking;
    std::string speaker_line;
    std::vector<std::string> keywords;
  };
  // The closing 29 matters: a keyword without it makes no hotspot.
  const auto kw = [](const std::string& word) { return coded(22, word) + coded(29, ""); };
  const Case cases[] = {
      {"the partner's keyword, once", "Mirela", true, "Mirela: ask about " + kw("work"), {"work", "more"}},
      {"a marked name loses its marks", "=Mirela=", true, "Mirela: ask about " + kw("work"), {"work", "more"}},
      {"yes and No never", "Mirela", true, "Mirela: " + kw("yes") + " or " + kw("No"), {"more"}},
      {"another speaker adds nothing", "Mirela", true, "Tomas: ask about " + kw("work"), {}},
      {"outside the talk nothing", "Mirela", false, "Mirela: ask about " + kw("work"), {}},
  };
  disp.msg_chars_per_line = 80;
  for (const Case& c : cases) {
    // Lines of the case before would be drawn again and would add their keywords to this one.
    for (MsgLine& line : disp.msg_lines) line = MsgLine();
    ids::set(TALKER, c.partner_name, 'n', "0", "0");
    dispatch.talk_partner_id = TALKER;
    mode_.talking(c.talking);
    disp.talk_keywords.clear();
    disp.msg("%s", c.speaker_line.c_str());
    // The speaker carries onto a line that names none.
    disp.msg("%s", ("and " + kw("more")).c_str());
    // Keywords are collected while the box is drawn. Drawing twice shows that a word already in
    // the list is not added again.
    disp.draw_msg_box(disp.back_bmp, false);
    disp.draw_msg_box(disp.back_bmp, false);
    EXPECT_EQ(disp.talk_keywords, c.keywords) << c.label;
    // Hotspots do not depend on the speaker or the talk mode, so they exist even where no talk
    // keyword is expected.
    EXPECT_FALSE(disp.hotspots.empty()) << c.label;
  }
}

TEST_F(MessageLog, ScrollingStopsAtTheOldestLine) {
  std::vector<int> seen;
  for (int i = 0; i < 14; ++i) {
    disp.scroll_msgs_back();
    seen.push_back(disp.msg_scroll);
  }
  // A step is 8 lines and the limit is 100 - 8 = 92, so the step from 88 stops at 92 instead of
  // 96.
  EXPECT_EQ(seen, (std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 92, 92, 92}));

  // At 92 the box's top row is the oldest kept line.
  for (int i = 0; i < MSG_LOG_LINES; ++i) disp.msg("line %d", i);
  disp.hotspots.clear();
  // The text is written straight into the oldest line as a keyword, because its hotspot then tells
  // in which row the line was drawn.
  disp.msg_lines[0].text = coded(16, "") + coded(22, "oldest") + coded(29, "");
  disp.draw_msg_box(disp.back_bmp, true);
  ASSERT_EQ(disp.hotspots.size(), 1u);
  EXPECT_EQ(disp.hotspots[0].label, "oldest");
  EXPECT_EQ(disp.hotspots[0].y, disp.view_h + 2);

  disp.scroll_msgs_forward();
  EXPECT_EQ(disp.msg_scroll, 84);
  // Less than a full step remains, so 5 - 8 must stop at 0 and not go negative.
  disp.msg_scroll = 5;
  disp.scroll_msgs_forward();
  EXPECT_EQ(disp.msg_scroll, 0);
  disp.scroll_msgs_forward();
  EXPECT_EQ(disp.msg_scroll, 0);
  disp.msg_scroll = 40;
  disp.reset_msg_scroll();
  EXPECT_EQ(disp.msg_scroll, 0);
}

TEST_F(MessageLog, ColourCodesOfNamedColoursAndSpeakers) {
  EXPECT_EQ(disp.colour_code_of(disp.col_red), 19);
  EXPECT_EQ(disp.colour_code_of(disp.col_yellow_green), 9);
  EXPECT_EQ(disp.colour_code_of(disp.col_green), 29);
  // A colour without a code of its own falls back to 16, the default.
  EXPECT_EQ(disp.colour_code_of(makecol(1, 2, 3)), 16);
  EXPECT_EQ(Display::line_speaker(coded(16, "Mirela: hi")), "Mirela");
  // A speaker is recognised only behind code 16, so the same words in another colour name nobody.
  EXPECT_EQ(Display::line_speaker(coded(19, "Mirela: hi")), "");
  EXPECT_EQ(Display::line_speaker(coded(16, "no colon")), "");
}

TEST_F(MessageLog, BoxGradientDarkensDownwards) {
  BITMAP* canvas = create_bitmap(100, 40);
  clear_to_color(canvas, makecol(200, 200, 200));
  disp.draw_box_gradient(canvas, 0, 0, 50);
  // Row 0 is the darkest and the rows get lighter going down, yet row 31, the last one, is still
  // darker than the background of 200.
  const Rgb top = rgb_at(canvas, 10, 0), mid = rgb_at(canvas, 10, 16), last = rgb_at(canvas, 10, 31);
  EXPECT_LT(top.r, mid.r);
  EXPECT_LT(mid.r, last.r);
  EXPECT_LT(last.r, 200);
  EXPECT_EQ(rgb_at(canvas, 10, 32), (Rgb{200, 200, 200})) << "32 lines";
  EXPECT_EQ(rgb_at(canvas, 49, 0), (Rgb{200, 200, 200})) << "width w - 1";
  destroy_bitmap(canvas);
}

}  // namespace

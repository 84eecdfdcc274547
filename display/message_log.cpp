// The message log under the play window: every text the player is told goes through
// Display::msg, which keeps the newest 100 lines, counts a line repeated in a row instead of
// storing it again and wraps long texts at blanks, carrying the colour and the font onto
// the continuation. The box draws the lines with their one-byte codes (colours, fonts,
// clickable keywords) and rebuilds the keyword hotspots on every draw.
#include <algorithm>
#include <cstdarg>

#include "client/client_settings.h"
#include "common/message_colours.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/client_view.h"
#include "display/display.h"
#include "display/translucent.h"

namespace {

// What a wrapped message carries onto its next line. A wrapped message completes within
// one call of msg, so this lives only while one runs.
struct Carried {
  uint8_t colour = COLOUR_YELLOW_GREEN;
  bool runes = false;
};
Carried carried;

// A width this small means the layout has not been computed yet; wrapping still has to
// make progress (the prefix of a continuation is up to two bytes).
constexpr int MIN_WRAP_WIDTH = 8;

// Only the blank splits a line: the bytes 9 to 12 that printf's white space shares are
// colour codes here, and dropping one at a break would lose the colour of the rest.
bool is_break(char c) { return c == ' '; }

}  // namespace

FONT* Display::text_font(FONT* wanted) { return wanted ? wanted : font; }

void Display::msg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_bounded(SIZE_MAX, format, args);
  va_end(args);
  std::replace(text.begin(), text.end(), '_', ' ');
  msg_bytes_visited = text.size();

  const size_t width = static_cast<size_t>(std::max(msg_chars_per_line, MIN_WRAP_WIDTH));
  // The lines are cut from the front of the text without copying the rest each time, so a
  // long text costs a pass over its bytes.
  size_t at = 0;
  msg_wrapping = 0;
  for (;;) {
    std::string line;
    if (msg_wrapping == 0) {
      line.push_back(COLOUR_WHITE);
      carried.runes = false;
    } else {
      line.push_back(static_cast<char>(carried.colour));
      if (carried.runes) line.push_back(FONT_RUNES);
    }
    const size_t prefix = line.size();
    msg_wrapping = 0;

    size_t next = text.size();
    if (prefix + (text.size() - at) > width) {
      // The first `width` bytes of prefix and text; the break is looked for among them.
      line.append(text, at, width - prefix);
      msg_wrapping = 1;
      size_t p = width - 1;
      while (p > 1 && !is_break(line[p])) --p;
      msg_bytes_visited += width + (width - 1 - p);
      if (p == 1) {
        next = at + width - prefix;
      } else {
        next = at + p + 1 - prefix;
        line.resize(p);
      }
      for (auto it = line.rbegin(); it != line.rend(); ++it) {
        ++msg_bytes_visited;
        if (is_colour_code(static_cast<uint8_t>(*it))) {
          carried.colour = static_cast<uint8_t>(*it);
          break;
        }
      }
      for (char c : line) {
        if (c == FONT_RUNES) carried.runes = true;
        if (c == FONT_PLAIN) carried.runes = false;
      }
      msg_bytes_visited += line.size();
    } else {
      line.append(text, at, std::string::npos);
      msg_bytes_visited += line.size();
    }

    MsgLine& newest = msg_lines[MSG_LOG_LINES - 1];
    msg_bytes_visited += std::min(line.size(), newest.text.size());  // the comparison
    if (line == newest.text) {
      ++newest.repeat;
    } else {
      std::move(msg_lines + 1, msg_lines + MSG_LOG_LINES, msg_lines);
      newest.text = std::move(line);
      newest.repeat = 1;
    }
    if (msg_wrapping == 0) return;
    at = next;
  }
}

void Display::draw_box_gradient(BITMAP* bitmap, int x, int y, int w) {
  if (!bitmap) return;
  for (int i = 0; i < 32; ++i) translucent_rectfill(bitmap, x, y + i, w - 1, 1, col_black, 32 - i);
}

void Display::draw_msg_box(BITMAP* bitmap, bool plain) {
  if (!bitmap) return;
  rectfill(bitmap, msgbox_x, view_h, msgbox_x + msgbox_w - 1, res_y - 1, plain ? col_black : box_col_deep);
  if (!plain) draw_box_gradient(bitmap, msgbox_x, view_h, msgbox_w);

  const int top = large_message_font ? view_h - msgbox_h : view_h;
  std::erase_if(hotspots, [top](const Hotspot& h) { return h.y >= top; });

  msg_speaker.clear();
  const int line_h = text_height(text_font(msg_font));
  for (int i = 0; i < msg_rows; ++i) {
    const int index = MSG_LOG_LINES - msg_rows - msg_scroll + i;
    if (index < 0 || index >= MSG_LOG_LINES) continue;
    const std::string shown = msg_line_text(index);
    std::string speaker = line_speaker(shown);
    if (!speaker.empty()) msg_speaker = std::move(speaker);
    const int y = large_message_font ? (line_h - 4) * i + view_h - msgbox_h : view_h + 2 + 10 * i;
    draw_coloured_text(bitmap, shown, msgbox_x + 3, y);
  }
}

void Display::draw_msgs_only() {
  clear_back_buffer();
  draw_msg_box(back_bmp, true);
  flip();
}

void Display::draw_coloured_text(BITMAP* bitmap, const std::string& text, int x, int y) {
  FONT* const measure = text_font(msg_font);
  FONT* current = measure;
  bool runes = false;
  int colour = col_white;
  const int line_h = large_message_font ? text_height(measure) - 4 : 10;
  // Positions are measured in the message font even for runes; the library's fonts have
  // no kerning, so the width of what was drawn is the sum of its characters' widths.
  int drawn_w = 0;
  bool keyword_open = false;
  int keyword_x = 0;
  size_t keyword_len = 0;
  bool bracket_open = false;
  int bracket_count = 0;
  char glyph[2] = {0, 0};

  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    const int keyword_w = drawn_w + x - keyword_x;
    if (bracket_open) ++bracket_count;
    if (c == '[') {
      bracket_open = true;
      bracket_count = 0;
    } else if (c == ']') {
      --bracket_count;
      if (bracket_open && bracket_count > 0) bracket_word = text.substr(i - static_cast<size_t>(bracket_count), static_cast<size_t>(bracket_count));
      bracket_open = false;
    }

    if (c == KEYWORD_OPEN) {
      colour = col_lilac;
      keyword_open = true;
      keyword_x = drawn_w + x - 4;
      keyword_len = 0;
    } else if (is_colour_code(c)) {
      colour = code_colour(c);
      if (keyword_open) {
        add_keyword_hotspot(keyword_x, y, keyword_w, line_h, text.substr(i - std::min(keyword_len, i), keyword_len));
        keyword_open = false;
      }
    } else if (c == FONT_PLAIN) {
      current = measure;
      runes = false;
    } else if (c == FONT_RUNES) {
      current = text_font(runes_font);
      runes = true;
    } else {
      ++keyword_len;
      const int dy = large_message_font && runes ? 10 : 0;
      const int px = x + drawn_w;
      glyph[0] = static_cast<char>(c);
      textout_ex(bitmap, current, glyph, px + 2, y + dy + 2, col_black, -1);
      textout_ex(bitmap, current, glyph, px, y + dy, colour, -1);
      drawn_w += text_length(measure, glyph);
    }
  }
}

int Display::code_colour(uint8_t code) const {
  switch (code) {
    case COLOUR_YELLOW_GREEN: return col_yellow_green;
    case COLOUR_PALE_VIOLET: return col_pale_violet;
    case COLOUR_PERIWINKLE: return col_periwinkle;
    case COLOUR_LIGHT_GREY: return col_light_grey;
    case COLOUR_WHITE: return col_white;
    case COLOUR_LIGHT_YELLOW: return col_light_yellow;
    case COLOUR_SKY_BLUE: return col_sky_blue;
    case COLOUR_RED: return col_red;
    case COLOUR_ORANGE: return col_orange;
    case COLOUR_LIGHT_GREEN: return col_light_green;
    case COLOUR_LILAC: return col_lilac;
    case COLOUR_TEAL: return col_teal;
    case COLOUR_GREY: return col_grey;
    case COLOUR_CORAL: return col_coral;
    case COLOUR_LIME: return col_lime;
    case COLOUR_GOLD: return col_gold;
    case COLOUR_PURPLE: return col_purple;
    case COLOUR_GREEN: return col_green;
    default: return col_white;
  }
}

int Display::colour_code_of(int colour) const {
  for (int code = COLOUR_YELLOW_GREEN; code <= COLOUR_GREEN; ++code)
    if (is_colour_code(static_cast<uint8_t>(code)) && code_colour(static_cast<uint8_t>(code)) == colour) return code;
  return COLOUR_WHITE;
}

void Display::add_hotspot(int x, int y, int w, int h, const std::string& label) {
  for (const Hotspot& spot : hotspots)
    if (spot.x == x && spot.y == y) return;
  hotspots.push_back(Hotspot{x, y, w, h, label});
}

void Display::add_keyword_hotspot(int x, int y, int w, int h, const std::string& word) {
  add_hotspot(x, y, w, h, word);
  if (!npc_talk_shown()) return;
  std::string partner = talk_partner_name();
  if (partner.size() > 2 && partner[0] == '=') partner = partner.substr(1, partner.size() - 2);
  if (msg_speaker != partner) return;
  const std::string upper = to_upper(word);
  if (upper == "NO" || upper == "YES") return;
  if (std::find(talk_keywords.begin(), talk_keywords.end(), word) == talk_keywords.end())
    talk_keywords.push_back(word);
}

std::string Display::get_hotspot_at(int px, int py) const {
  for (const Hotspot& spot : hotspots)
    if (spot.x <= px && px <= spot.x + spot.w && spot.y <= py && py < spot.y + spot.h) return spot.label;
  return "";
}

// The oldest kept line is the last one reachable: the scroll stops at 100 - rows.
void Display::scroll_msgs_back() {
  msg_scroll += msg_rows;
  msg_scroll = std::min(msg_scroll, MSG_LOG_LINES - msg_rows);
}

void Display::scroll_msgs_forward() {
  if (msg_scroll == 0) return;
  msg_scroll = std::max(0, msg_scroll - msg_rows);
}

void Display::reset_msg_scroll() {
  if (msg_scroll > 0) msg_scroll = 0;
}

std::string Display::get_last_msg() const {
  const std::string& text = msg_lines[MSG_LOG_LINES - 1].text;
  return text.empty() ? text : text.substr(1);
}

std::string Display::line_speaker(const std::string& line) {
  if (line.empty() || static_cast<uint8_t>(line[0]) != COLOUR_WHITE) return "";
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return "";
  return line.substr(1, colon - 1);
}

// Stand-ins for the message log, the entry line and pointer, the status line, the cards
// and the overlays until they are built: messages are printed on standard output (so a
// console user still sees how the login goes), nothing is drawn, the pointer lies on the
// player's cell and the play window is never ready.
#include <cstdarg>
#include <cstdio>

#include "display/display.h"

void Display::msg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat_bounded(SIZE_MAX, format, args);
  va_end(args);
  // A colour byte is no character to show.
  const size_t skip = !text.empty() && static_cast<unsigned char>(text[0]) < 32 ? 1 : 0;
  std::printf("%s\n", text.c_str() + skip);
  std::fflush(stdout);
}
void Display::draw_msg_box(BITMAP*, bool) {}
void Display::draw_msgs_only() {}
void Display::reset_msg_scroll() {}
void Display::draw_box_gradient(BITMAP*, int, int, int) {}
std::string Display::get_hotspot_at(int, int) { return ""; }
void Display::hide_input_line() {}
void Display::step_cursor_anim() {}
void Display::set_mouse_cursor(int) {}
double Display::get_mouse_angle() { return 0; }
int Display::get_mouse_tile_dx() { return 0; }
int Display::get_mouse_tile_dy() { return 0; }
bool Display::mouse_in_view_centre() { return false; }
bool Display::ok_to_draw_play_window() { return false; }
void Display::draw_status_line(BITMAP*) {}
void Display::draw_time_bar(BITMAP*) {}
void Display::draw_card_hand(BITMAP*) {}
void Display::fps_overlay(BITMAP*) {}
void Display::draw_auxbox(BITMAP*) {}

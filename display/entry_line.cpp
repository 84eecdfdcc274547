// The one-line text entry over the message box, the blinking prompt shown instead of it,
// the mouse pointer's sprite, and where the pointer lies relative to the player's cell.
#include <algorithm>
#include <cmath>

#include "client/start_flags.h"
#include "client/ui.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace {

constexpr int DEFAULT_ARROW = 17;

// The sprite a pointer kind selects; -1 keeps the current one.
int pointer_sprite(int kind, bool mouse_enabled) {
  if (kind >= 1 && kind <= 8) return mouse_enabled ? (11 - kind) % 8 : DEFAULT_ARROW;
  if (kind >= 11 && kind <= 18) return mouse_enabled ? 8 + (21 - kind) % 8 : DEFAULT_ARROW;
  switch (kind) {
    case -2: return 16;
    case -3: return DEFAULT_ARROW;
    case -4: return 18;
    default: return mouse_enabled ? -1 : DEFAULT_ARROW;
  }
}

// The cell offset of a pointer coordinate from the centre of the view: the cell under the
// centre counts from a quarter cell left of it to three quarters right.
int tile_offset(int pointer, double centre, int tile) {
  if (tile <= 0) return 0;
  const int bias = centre > pointer ? -(tile / 4) : (3 * tile) / 4;
  return static_cast<int>((pointer - centre + bias) / tile);
}

}  // namespace

// The line shows its last msg_chars_per_line characters; a caret left of them moves the
// window to start at the caret. The caret is drawn before its character in the window.
void Display::draw_input_line(const std::string& prompt, const std::string& text, int caret) {
  if (!input_bmp) return;
  const std::string full = prompt + text;
  const size_t width = static_cast<size_t>(std::max(msg_chars_per_line, 1));
  size_t start = full.size() > width ? full.size() - width : 0;
  const bool with_caret = caret >= 0;
  const size_t caret_at = prompt.size() + std::min(static_cast<size_t>(std::max(caret, 0)), text.size());
  if (with_caret && caret_at < start) start = caret_at;
  const std::string visible = full.substr(start, width);

  FONT* const f = text_font(msg_font);
  clear_to_color(input_bmp, col_mask);
  textout_ex(input_bmp, f, visible.c_str(), 0, large_message_font ? -3 : 0, col_light_blue, -1);
  if (with_caret) {
    const int x = text_length(f, full.substr(start, caret_at - start).c_str());
    const int bottom = (large_message_font ? text_height(f) : 10) - 4;
    vline(input_bmp, x, large_message_font ? 3 : 0, bottom, col_light_blue);
  }
  input_visible = true;
}

void Display::hide_input_line() { input_visible = false; }

void Display::step_cursor_anim() { prompt_frame = (prompt_frame + 1) % 4; }

void Display::set_mouse_cursor(int kind) {
  if (kind == 0) {
    cursor_bmp = nullptr;
    if (mouse_driver) ::show_mouse(nullptr);
    return;
  }
  const int sprite = pointer_sprite(kind, mouse_enabled);
  if (sprite >= 0) cursor_bmp = cursor_bmps[sprite];
  if (!mouse_shown || !cursor_bmp || !mouse_driver) return;
  set_mouse_sprite(cursor_bmp);
  show_pointer_on_screen();
}

double Display::get_mouse_angle() {
  const double dy = view_h / 2 - mouse().y();
  const double dx = mouse().x() - panel_x / 2;
  return std::atan2(dy, dx) * 360 / 6.2831853;
}

int Display::get_mouse_tile_dx() { return tile_offset(mouse().x(), panel_x * 0.5, disp_tile); }
int Display::get_mouse_tile_dy() { return tile_offset(mouse().y(), view_h * 0.5, disp_tile); }

bool Display::mouse_in_view_centre() {
  const int x = mouse().x(), y = mouse().y();
  return x >= 60 && x < panel_x - 60 && y >= 60 && y < view_h - 60;
}

bool Display::mouse_on_statbox() {
  const int x = mouse().x(), y = mouse().y();
  const int w = large_statbox ? 2 * STATBOX_W : STATBOX_W;
  return x >= panel_x && x < panel_x + w && y >= panel_y && y < panel_y + STATBOX_H;
}

int Display::statbox_row_at_mouse() {
  const int top = large_statbox ? 38 : 19;
  const int row_h = large_statbox ? 20 : 10;
  return (mouse().y() - panel_y - top) / row_h;
}

// The player's state has arrived, the data files are checked and the level is in place.
bool Display::ok_to_draw_play_window() { return in_game && data_ready && level_ready; }

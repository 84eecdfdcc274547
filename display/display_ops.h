#pragma once
// What the client core asks of the display: the window and its set-up, the message box,
// the play window's frames, the side panel and the pointer. The display subsystem
// implements it on the graphics library; tests put a recording display in its place.
// Only the client's main thread calls it.
#include <string>

#include "common/items/item.h"
#include "common/strings.h"
#include "display/intro_art.h"

class ItemList;

class DisplayOps {
 public:
  virtual ~DisplayOps() = default;

  // Set-up. init answers 0 (ready), 1 (fatal) or 2 (tile graphics missing); it reads the
  // requested screen size from the client's res_x and res_y.
  virtual int init(int fullscreen) = 0;
  virtual void update_tile_gfx() = 0;
  virtual void set_switch_mode() = 0;
  // The graphics mode is set again by the next ensure_gfx_mode after invalidate_gfx_mode.
  virtual void invalidate_gfx_mode() = 0;
  virtual void ensure_gfx_mode() = 0;
  virtual int desktop_colour_depth() = 0;
  // The window's close button calls `handler` (possibly on another thread) from then on.
  virtual void set_close_button_callback(void (*handler)()) = 0;
  // A system message box; returns once the user has acknowledged it.
  virtual void message_box(const std::string& text) = 0;

  // The message box. A leading byte below 32 is the line's colour.
  virtual void msg_text(const std::string& text) = 0;
  // printf-style front end of msg_text; outside text always goes in as an argument.
  void msg(const char* format, ...) DREL_PRINTF(2, 3);
  // Clears the screen and shows only the message box (while no play window is drawn).
  virtual void draw_msgs_only() = 0;
  virtual void reset_msg_scroll() = 0;

  // Play set-up: the message box and the side panel on their first page; the intro's
  // pictures released; the visited-area memory cleared; the help and book viewers and the
  // menu back at their start; the help shown (the first screen of a new character).
  virtual void reset_pages() = 0;
  virtual void free_title() = 0;
  virtual void clear_map_memory() = 0;
  virtual void reset_viewers() = 0;
  virtual void show_help() = 0;

  // The play window and the side panel.
  virtual bool ok_to_draw_play_window() = 0;
  // One frame; `target_list` receives the beings drawn.
  virtual void draw_window(ItemList& target_list, bool update_minimap) = 0;
  virtual void playerstats(bool full) = 0;
  virtual void draw_select_list(ItemList& list, bool highlight_follows_mouse) = 0;
  virtual void hide_input_line() = 0;
  virtual int displayed_tile_size() = 0;  // pixels per cell as drawn
  virtual int scroll_step() = 0;          // pixels of one smooth-scrolling step

  // The pointer.
  virtual int get_mouse_tile_dx() = 0;  // cells from the player's cell to the pointer's
  virtual int get_mouse_tile_dy() = 0;
  virtual double get_mouse_angle() = 0;  // degrees, 0 east, counter-clockwise
  virtual bool mouse_in_view_centre() = 0;
  virtual std::string get_hotspot_at(int x, int y) = 0;  // the talk keyword there, or ""
  virtual void set_mouse_cursor(int kind) = 0;
  virtual void hide_mouse() = 0;
  virtual void show_mouse() = 0;  // only where the driver draws a hardware cursor
  virtual void step_cursor_anim() = 0;
  virtual void clear_mouse_wheel() = 0;

  // What the client scripts ask (placeholders answer until the script box, the side panel
  // and the pointer are built: nothing is shown, 0, false, the empty item).
  virtual void auxbox_clear();
  virtual void auxbox_set_line(int line, const std::string& text);  // other lines: nothing
  virtual int auxbox_get_width();
  virtual int auxbox_get_height();
  virtual int get_curr_display();  // 1 while the side panel shows a list
  virtual int get_statbox_mode();  // the list's SelectMode
  virtual bool numlock();
  virtual Item get_highlighted_list_item();  // the empty item when none

  // The intro screens draw into the back buffer the display lends them (intro_art) and
  // show it with show_back_buffer. The title scene's sprites are the play window's own
  // routines, drawn into the scene's canvas at a pixel position (cells of 32 pixels).
  virtual IntroArt intro_art();
  virtual void show_back_buffer();
  virtual void draw_scene_tile(BITMAP* canvas, int x, int y, int code);
  virtual void draw_scene_item(BITMAP* canvas, int x, int y, const Item& item, int frame);
  virtual void draw_scene_held_item(BITMAP* canvas, int x, int y, const Item& item, int frame);
  virtual void draw_scene_sprite(BITMAP* canvas, int x, int y, int sheet_x, int sheet_y);
};

inline void DisplayOps::msg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_bounded(SIZE_MAX, format, args);
  va_end(args);
  msg_text(text);
}

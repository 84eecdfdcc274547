#pragma once
// What the client core asks of the display: the window and its set-up, the message box,
// the play window's frames, the side panel, the pointer and the intro's drawing. The
// client core declares it and the display subsystem, above the core, implements it on the
// graphics library; tests put a recording display in its place. Only the client's main
// thread calls it.
#include <cstdint>
#include <string>

#include "client/intro_drawing.h"
#include "common/items/item.h"
#include "common/strings.h"
#include "world/levels/cmap.h"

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
  // Opens the keyboard selection of the side panel on `list` in a select mode (SelectMode)
  // with `rows` rows; reset_list_cursor puts the list's cursor back on its first row.
  // The side panel shows this many rows of a list.
  static constexpr int SIDE_LIST_ROWS = 33;
  virtual void select_item(ItemList& list, int rows, int select_mode) {
    (void)list;
    (void)rows;
    (void)select_mode;
  }
  virtual void reset_list_cursor() {}
  // One key for the open selection (the display's select_item): the chosen entry, the
  // Item -1 when the list was left, -2 while nothing is chosen yet.
  virtual Item choose_from_list(ItemList& list, int key, int select_mode) {
    (void)list;
    (void)key;
    (void)select_mode;
    return Item(-2);
  }
  // The side panel shows its pages again instead of a list.
  virtual void close_side_list() {}
  // The text-entry line, opened with a prompt (its text is the client's typed line).
  virtual void draw_input_line(const std::string& prompt) { (void)prompt; }
  virtual void hide_input_line() = 0;
  // Forgets the keywords the talk partner has mentioned (the talk ended).
  virtual void clear_talk_keywords() {}
  // Closes the map overview and the other full-screen views.
  virtual void close_full_views() {}
  // Saves a screenshot ("Screenshot saved to ..." or why not).
  virtual void screenshot() {}
  // "Game over! Press q to quit." until q or Q is pressed.
  virtual void game_over() {}
  // The book viewer on a text; its open flag is set.
  virtual void open_book(const std::string& text) { (void)text; }
  // The whole-level map view: whether it is open, opening or closing it, and drawing it.
  virtual bool map_view_open() { return false; }
  virtual void set_map_view(bool open) { (void)open; }
  virtual void draw_map_overview(bool full) { (void)full; }
  // The explored-area grid: one byte per cell of the largest level (world/levels/cmap.h:
  // MAX_MAP_SIZE squared), cell (x, y) at x * MAX_MAP_SIZE + y. The client saves and
  // restores it per level; rebuild_minimap fills it from the current level (the whole level
  // revealed), clear_map_memory zeroes it.
  static constexpr size_t MAP_MEMORY_BYTES = static_cast<size_t>(MAX_MAP_SIZE) * MAX_MAP_SIZE;
  virtual uint8_t* map_memory() = 0;
  virtual void rebuild_minimap() {}
  // Cells the play window shows from the player's cell to its edge (sounds fade with it).
  virtual int view_radius() = 0;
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

  // What the keys of play and the requests ask besides; a display that lacks one answers
  // the neutral value here.
  // The side panel: whether it shows a list, the row under the pointer and the highlighted
  // row (the empty item when none), its pages, and the side map's scale (48 or 96 cells
  // across).
  virtual bool side_list_shown() { return false; }
  virtual Item get_list_item(ItemList& list) {
    (void)list;
    return Item();
  }
  virtual Item get_highlighted_list_item(ItemList& list) {
    (void)list;
    return Item();
  }
  virtual void set_statbox_page(int page) { (void)page; }
  virtual void cycle_statbox_page(bool backwards) { (void)backwards; }
  virtual void toggle_sidemap_scale() {}
  // The message box: one screen of lines back or forward, and its newest line without
  // the colour byte.
  virtual void scroll_msgs_back() {}
  virtual void scroll_msgs_forward() {}
  virtual std::string get_last_msg() { return ""; }
  // The hotbar's eight buttons (button i is the hotkey of F(i+1)).
  virtual bool mouse_on_hotbar_button(int n) {
    (void)n;
    return false;
  }
  virtual bool mouse_on_hotbar() { return false; }
  // The wheel turned a list or the messages (the display's mark, cleared every pass).
  virtual void note_mouse_wheel() {}
  // A step of the player: the cells the play window still has to scroll from.
  virtual void set_step_offset(int dx, int dy) {
    (void)dx;
    (void)dy;
  }
  // The crosshair's blinking starts again (the target changed).
  virtual void restart_crosshair_blink() {}
  // The message colour code (9..29, 16 the default) of an item's name.
  virtual int item_colour_code(const Item& item) {
    (void)item;
    return 16;
  }
  // The menu opens at its start.
  virtual void reset_menu() {}
  // Non-zero when no mode could be set.
  virtual int toggle_fullscreen() { return 0; }
  // 0 when the mode is set.
  virtual int set_resolution(int width, int height) {
    (void)width;
    (void)height;
    return 1;
  }
  virtual void load_tiles() {}
  // The main menu's: resolution row n of those offered (as set_resolution answers; 1 for
  // a row not offered), the screen laid out again, the box colours read again.
  virtual int set_resolution_choice(int n) {
    (void)n;
    return 1;
  }
  virtual void lay_out_screen() {}
  virtual void load_box_colours() {}

  // What the client scripts ask. The displays of the program answer from their display
  // object (its script box, its side panel, the keyboard's num lock); one that has none
  // shows nothing and answers 0 or false. The highlighted list item is
  // get_highlighted_list_item above.
  virtual void auxbox_clear() {}
  virtual void auxbox_set_line(int line, const std::string& text) {  // other lines: nothing
    (void)line;
    (void)text;
  }
  virtual int auxbox_get_width() { return 0; }
  virtual int auxbox_get_height() { return 0; }
  virtual int get_curr_display() { return 0; }  // 1 while the side panel shows a list
  virtual int get_statbox_mode() { return 0; }  // the list's SelectMode
  virtual bool numlock() { return false; }

  // The intro screens draw with the display's intro drawing into the back buffer it lends
  // them (intro_art) and show it with show_back_buffer. A display without a screen lends
  // no back buffer, so nothing is drawn and nothing shown. The title scene's sprites are
  // the play window's own routines, drawn into the scene's canvas at a pixel position
  // (cells of 32 pixels); without a canvas they draw nothing.
  virtual IntroDrawing& intro_drawing() {
    static NoIntroDrawing nothing;
    return nothing;
  }
  virtual IntroArt intro_art() { return IntroArt(); }
  virtual void show_back_buffer() {}
  virtual void draw_scene_tile(BITMAP* canvas, int x, int y, int code) {
    (void)canvas;
    (void)x;
    (void)y;
    (void)code;
  }
  virtual void draw_scene_item(BITMAP* canvas, int x, int y, const Item& item, int frame) {
    (void)canvas;
    (void)x;
    (void)y;
    (void)item;
    (void)frame;
  }
  virtual void draw_scene_held_item(BITMAP* canvas, int x, int y, const Item& item, int frame) {
    (void)canvas;
    (void)x;
    (void)y;
    (void)item;
    (void)frame;
  }
  virtual void draw_scene_sprite(BITMAP* canvas, int x, int y, int sheet_x, int sheet_y) {
    (void)canvas;
    (void)x;
    (void)y;
    (void)sheet_x;
    (void)sheet_y;
  }
};

inline void DisplayOps::msg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_bounded(SIZE_MAX, format, args);
  va_end(args);
  msg_text(text);
}

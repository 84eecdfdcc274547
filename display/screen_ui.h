/*
 * Gives the client core three objects to call through its own interfaces, so that screen, keys and
 * pointer are reached without naming the graphics library here. The display class adds no fields
 * of its own and works on the shared object `d`; the keyboard class keeps just the modifiers of
 * the last key read, and the mouse class keeps nothing. The core must be given them through
 * install_screen_ui before it uses them, and the keyboard's queue fills once install_key_callbacks
 * has run.
 */
#pragma once
// The client core's display, keyboard and mouse on the screen: the display object `d` and
// the graphics library's keyboard and mouse. The program installs them at start.
#include <cstdint>

#include "client/display_ops.h"
#include "client/input_devices.h"
#include "display/display_object_answers.h"

// The class is created as an object, so whatever DisplayOps leaves pure and is not overridden here
// has to be answered by the base template. A new pure method there needs an answer in one of the
// two places.
class ScreenDisplay : public DisplayObjectAnswers<DisplayOps> {
 public:
  int init(int fullscreen) override;
  void update_tile_gfx() override;
  void set_switch_mode() override;
  void invalidate_gfx_mode() override;
  void ensure_gfx_mode() override;
  int desktop_colour_depth() override;
  void set_close_button_callback(void (*handler)()) override;
  void message_box(const std::string& text) override;
  void msg_text(const std::string& text) override;
  void draw_msgs_only() override;
  void reset_msg_scroll() override;
  void reset_pages() override;
  void free_title() override;
  void clear_map_memory() override;
  void reset_viewers() override;
  void show_help() override;
  bool ok_to_draw_play_window() override;
  void draw_window(ItemList& target_list, bool anim) override;
  void playerstats(bool full) override;
  void set_statbox_page(int page) override;
  void cycle_statbox_page(bool backwards) override;
  void draw_select_list(ItemList& list, bool highlight_follows_mouse) override;
  // Hands the chosen item back as its result, whereas select_item opens the panel and returns
  // nothing.
  Item choose_from_list(ItemList& list, int key, int select_mode) override;
  void close_side_list() override;
  int item_colour_code(const Item& item) override;
  // The rows argument is not used; the select mode settles the rows.
  void select_item(ItemList& list, int rows, int select_mode) override;
  void reset_list_cursor() override;
  bool side_list_shown() override;
  Item get_list_item(ItemList& list) override;
  Item get_highlighted_list_item(ItemList& list) override;
  void hide_input_line() override;
  void clear_talk_keywords() override;
  void draw_input_line(const std::string& prompt) override;
  void screenshot() override;
  void game_over() override;
  void scroll_msgs_back() override;
  void scroll_msgs_forward() override;
  std::string get_last_msg() override;
  // Points at MAP_MEMORY_BYTES bytes owned by the display, which the caller must not free.
  uint8_t* map_memory() override;
  void rebuild_minimap() override;
  void draw_map_overview(bool full) override;
  bool mouse_on_hotbar_button(int n) override;
  bool mouse_on_hotbar() override;
  void toggle_sidemap_scale() override;  // 48 and 96 cells across
  int view_radius() override;
  int displayed_tile_size() override;
  int scroll_step() override;
  int get_mouse_tile_dx() override;
  int get_mouse_tile_dy() override;
  double get_mouse_angle() override;
  bool mouse_in_view_centre() override;
  std::string get_hotspot_at(int x, int y) override;
  void set_mouse_cursor(int kind) override;
  void hide_mouse() override;
  void show_mouse() override;
  void step_cursor_anim() override;
  void clear_mouse_wheel() override;
  IntroDrawing& intro_drawing() override;
  IntroArt intro_art() override;
  void open_book(const std::string& text) override;
  bool map_view_open() override;
  void set_map_view(bool open) override;
  void reset_menu() override;
  int toggle_fullscreen() override;
  int set_resolution(int width, int height) override;
  int set_resolution_choice(int n) override;
  void lay_out_screen() override;
  void load_box_colours() override;
  void show_back_buffer() override;
};

// Typed keys come from a queue filled in the driver's thread, held keys from the library's live
// table, so a key can be read as typed after it has been let go.
class LibraryKeyboard : public Keyboard {
 public:
  void poll() override;
  bool keypressed() override;
  // The scancode times 256 plus the character, so scancode 1 with 'a' (97) gives 353; 0 means no
  // key was waiting.
  int readkey() override;
  void clear_buffer() override;
  void prepare_for_play() override;
  // The library's key table and modifier flags, kept by its keyboard driver: the keypad,
  // the arrows and Shift, Ctrl and Alt are read held, not typed.
  bool key_down(int scancode) override;
  int shift_flags() override;
  KeyModifiers last_key_modifiers() override;
  KeyModifiers press_modifiers(int scancode) override;
  std::string scancode_name(int scancode) override;
  // For waiting on input: it becomes readable at a key or mouse event and stays so until poll()
  // drains it.
  int wake_fd() override;

 private:
  // Written by readkey() alone, and only when it returns a key from the queue.
  KeyModifiers last_modifiers_;
};

// Answers from the library's current mouse state, so a click pressed and released between two
// calls to buttons() is not seen.
class LibraryMouse : public Mouse {
 public:
  int buttons() override;
  void mickeys(int& dx, int& dy) override;
  int x() override;
  int y() override;
};

// Installs the three in the client core (client/ui.h).
void install_screen_ui();

/*
 * Carries the client core's display, keyboard and mouse calls to the display object `d` and to
 * Allegro. install_screen_ui hands the core one object of each kind, and most display calls then
 * pass straight on to `d`, which holds the state. Typed keys take a longer path: the driver's
 * callbacks queue them with their modifiers, poll() empties the wake pipe, and readkey() takes the
 * oldest key and keeps its modifiers for last_key_modifiers(). Held keys and mouse buttons are
 * read live from the library, and count as up when its driver is not installed.
 */
#include "display/screen_ui.h"

#include "client/client.h"
#include "client/input_state.h"
#include "client/ui.h"
#include "display/allegro_api.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/intro_screens.h"
#include "display/pressed_keys.h"

int ScreenDisplay::init(int fullscreen) { return d.init(fullscreen); }
void ScreenDisplay::update_tile_gfx() { d.update_tile_gfx(); }
void ScreenDisplay::set_switch_mode() { d.set_switch_mode(); }
void ScreenDisplay::invalidate_gfx_mode() { d.invalidate_gfx_mode(); }
void ScreenDisplay::ensure_gfx_mode() { d.ensure_gfx_mode(); }
int ScreenDisplay::desktop_colour_depth() { return desktop_mode().depth; }
void ScreenDisplay::set_close_button_callback(void (*handler)()) { d.set_close_button_handler(handler); }
void ScreenDisplay::message_box(const std::string& text) { show_message_box(text); }
// The text goes in as an argument, not as the format, so a percent sign in it is printed as it
// stands.
void ScreenDisplay::msg_text(const std::string& text) { d.msg("%s", text.c_str()); }
void ScreenDisplay::draw_msgs_only() { d.draw_msgs_only(); }
void ScreenDisplay::reset_msg_scroll() { d.reset_msg_scroll(); }
void ScreenDisplay::reset_pages() {
  d.reset_msg_scroll();
  d.statbox_page = 0;
}
void ScreenDisplay::free_title() { d.free_title(); }
void ScreenDisplay::clear_map_memory() { d.clear_map_memory(); }
// The client saves and restores the grid the play window fills.
static_assert(sizeof(d.visited) == DisplayOps::MAP_MEMORY_BYTES, "the explored-area grid is the client's map memory");
// This is the grid itself, not a copy: what the client writes through the pointer changes the
// explored area at once.
uint8_t* ScreenDisplay::map_memory() { return d.visited; }
void ScreenDisplay::rebuild_minimap() { d.rebuild_minimap(); }
void ScreenDisplay::draw_map_overview(bool full) { d.draw_map_overview(full); }
bool ScreenDisplay::mouse_on_hotbar_button(int n) { return d.mouse_on_hotbar_button(n); }
bool ScreenDisplay::mouse_on_hotbar() { return d.mouse_on_hotbar(); }
// Any value other than 48 goes to 48, so the scale settles on one of the two whatever it was
// before.
void ScreenDisplay::toggle_sidemap_scale() { d.sidemap_scale = d.sidemap_scale == 48 ? 96 : 48; }
void ScreenDisplay::reset_viewers() { d.reset_viewers(); }
void ScreenDisplay::show_help() { d.show_help(); }
bool ScreenDisplay::ok_to_draw_play_window() { return d.ok_to_draw_play_window(); }
// The scroll fields must be set before d.draw_window, or the frame would be drawn with the scroll
// step of an earlier one.
void ScreenDisplay::draw_window(ItemList& target_list, bool anim) {
  // The smooth-scrolling step the main loop keeps.
  d.scroll_offset = client.frames.scroll_offset;
  d.scroll_start = static_cast<int32_t>(client.frames.scroll_start);
  d.draw_window(0, anim, &target_list);
}
// A full redraw names the back buffer as its target; otherwise a null bitmap is passed and the
// display's own routine decides.
void ScreenDisplay::playerstats(bool full) { d.playerstats(full ? d.back_bmp : nullptr); }
void ScreenDisplay::set_statbox_page(int page) { d.statbox_page = page; }
void ScreenDisplay::cycle_statbox_page(bool backwards) { d.cycle_statbox_page(backwards); }
// The highlight argument is ignored; the list goes to the back buffer.
void ScreenDisplay::draw_select_list(ItemList& list, bool) { d.draw_select_list(list, -1, d.back_bmp); }
Item ScreenDisplay::choose_from_list(ItemList& list, int key, int select_mode) {
  return d.select_item(list, key, select_mode);
}
// The panel shows the list until a choice or a cancel; its rows follow the select mode.
void ScreenDisplay::select_item(ItemList& list, int, int select_mode) { d.open_select_list(list, select_mode); }
void ScreenDisplay::reset_list_cursor() { d.list_cursor = nullptr; }
// Any nonzero curr_display counts as a shown list, and close_side_list puts it back to 0.
bool ScreenDisplay::side_list_shown() { return d.curr_display != 0; }
Item ScreenDisplay::get_list_item(ItemList& list) { return d.get_list_item(list); }
Item ScreenDisplay::get_highlighted_list_item(ItemList& list) { return d.get_highlighted_list_item(list); }
void ScreenDisplay::close_side_list() { d.curr_display = 0; }
// An item's name in messages takes the message code of its list colour (white without one).
int ScreenDisplay::item_colour_code(const Item& item) { return d.colour_code_of(d.get_item_colour(item)); }
void ScreenDisplay::hide_input_line() { d.hide_input_line(); }
// The typed line and its caret are the client's (a caret of -1 stands at the end).
void ScreenDisplay::draw_input_line(const std::string& prompt) {
  const int end = static_cast<int>(input_state.input_text.size());
  const int caret = input_state.caret;
  // NO_CARET is tested first, so it goes through as -1 and is not taken for a position out of
  // range. Other values outside the text move to its end: with five characters typed, 9 becomes 5
  // and 3 stays 3.
  d.draw_input_line(prompt, input_state.input_text, caret == NO_CARET ? -1 : caret < 0 || caret > end ? end : caret);
}
void ScreenDisplay::clear_talk_keywords() { d.talk_keywords.clear(); }
void ScreenDisplay::screenshot() { d.screenshot(); }
void ScreenDisplay::game_over() { d.game_over(); }
void ScreenDisplay::scroll_msgs_back() { d.scroll_msgs_back(); }
void ScreenDisplay::scroll_msgs_forward() { d.scroll_msgs_forward(); }
std::string ScreenDisplay::get_last_msg() { return d.get_last_msg(); }
// The display counts the player's cell in its radius; the client asks for the cells beyond it.
int ScreenDisplay::view_radius() { return ::view_radius - 1; }
int ScreenDisplay::displayed_tile_size() { return d.disp_tile; }
int ScreenDisplay::scroll_step() { return d.cell_w; }
int ScreenDisplay::get_mouse_tile_dx() { return d.get_mouse_tile_dx(); }
int ScreenDisplay::get_mouse_tile_dy() { return d.get_mouse_tile_dy(); }
double ScreenDisplay::get_mouse_angle() { return d.get_mouse_angle(); }
bool ScreenDisplay::mouse_in_view_centre() { return d.mouse_in_view_centre(); }
std::string ScreenDisplay::get_hotspot_at(int x, int y) { return d.get_hotspot_at(x, y); }
void ScreenDisplay::set_mouse_cursor(int kind) { d.set_mouse_cursor(kind); }
void ScreenDisplay::hide_mouse() { d.hide_mouse(); }
void ScreenDisplay::show_mouse() { d.show_mouse(); }
void ScreenDisplay::step_cursor_anim() { d.step_cursor_anim(); }
// Sets the wheel's position back to zero, so that turns made earlier are not counted later.
void ScreenDisplay::clear_mouse_wheel() {
  if (mouse_driver) position_mouse_z(0);
}

void ScreenDisplay::open_book(const std::string& text) {
  d.open_book(text);
  d.viewing_book = true;
}
bool ScreenDisplay::map_view_open() { return d.viewing_map; }
void ScreenDisplay::set_map_view(bool open) { d.viewing_map = open; }
void ScreenDisplay::reset_menu() { d.menu_page = 0; }
int ScreenDisplay::toggle_fullscreen() { return d.toggle_fullscreen(); }
int ScreenDisplay::set_resolution(int width, int height) { return d.set_resolution(width, height); }
int ScreenDisplay::set_resolution_choice(int n) { return d.set_resolution_choice(n); }
void ScreenDisplay::lay_out_screen() { d.compute_layout(); }
void ScreenDisplay::load_box_colours() { d.load_box_colours(); }

// The pipe is drained before the caller looks at the queue. The callbacks push a key first and
// notify after, so a key arriving after the drain leaves the pipe readable and the next wait ends
// at once; draining after the look could leave a key waiting with no wake.
void LibraryKeyboard::poll() {
  library_input_wake().drain();
  if (keyboard_driver && keyboard_needs_poll()) poll_keyboard();
}
int LibraryKeyboard::wake_fd() { return library_input_wake().fd(); }
// The keys come from the driver's callbacks, each with the modifiers of its press.
bool LibraryKeyboard::keypressed() { return keyboard_driver && !library_pressed_keys().empty(); }
// An empty queue gives 0 and leaves last_modifiers_ as it was, since pop writes its results only
// when it has a key.
int LibraryKeyboard::readkey() {
  int key = 0;
  if (!keyboard_driver || !library_pressed_keys().pop(key, last_modifiers_)) return 0;
  return key;
}
// Empties the library's own buffer as well as the queue; the modifiers of the last key read stay.
void LibraryKeyboard::clear_buffer() {
  if (!keyboard_driver) return;
  library_pressed_keys().clear();
  clear_keybuf();
}
// Belongs to the key readkey() returned last, so ask before reading the next one.
KeyModifiers LibraryKeyboard::last_key_modifiers() { return last_modifiers_; }
// Goes by the key's last press, whether or not that key has been read from the queue.
KeyModifiers LibraryKeyboard::press_modifiers(int scancode) { return library_pressed_keys().press_modifiers(scancode); }
// Stops Allegro from updating the keyboard's lights and turns off its emergency exit keys
// (Ctrl+Alt+End).
void LibraryKeyboard::prepare_for_play() {
  key_led_flag = 0;
  three_finger_flag = 0;
}
// Valid scancodes run from 1 to KEY_MAX - 1; the test keeps others from indexing the key table.
bool LibraryKeyboard::key_down(int scancode) {
  if (!keyboard_driver || scancode <= 0 || scancode >= KEY_MAX) return false;
  return key[scancode] != 0;
}
// The modifiers held at this moment, translated to the client's flags. For a key from the queue
// they may already have changed, which is what last_key_modifiers() is for.
int LibraryKeyboard::shift_flags() {
  if (!keyboard_driver) return 0;
  int flags = 0;
  if (key_shifts & KB_SHIFT_FLAG) flags |= SHIFT_FLAG;
  if (key_shifts & KB_CTRL_FLAG) flags |= CTRL_FLAG;
  if (key_shifts & KB_ALT_FLAG) flags |= ALT_FLAG;
  return flags;
}
// Falls back to the client's standard name when the scancode is out of range or the library has no
// name or an empty one.
std::string LibraryKeyboard::scancode_name(int scancode) {
  if (scancode <= 0 || scancode >= KEY_MAX) return standard_key_name(scancode);
  const char* name = scancode_to_name(scancode);
  return name != nullptr && *name != '\0' ? name : standard_key_name(scancode);
}

// The mask drops the bits of any buttons beyond these three.
int LibraryMouse::buttons() { return mouse_driver ? mouse_b & (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE) : 0; }
// Movement since the previous call, as the library restarts its count each time. Both are zeroed
// first, so without a driver the answer is no movement.
void LibraryMouse::mickeys(int& dx, int& dy) {
  dx = dy = 0;
  if (mouse_driver) get_mouse_mickeys(&dx, &dy);
}
int LibraryMouse::x() { return mouse_x; }
int LibraryMouse::y() { return mouse_y; }

// The objects are static because the core is given their addresses; they last until the program
// ends, and a second call installs the same three.
void install_screen_ui() {
  static ScreenDisplay display_ops;
  static LibraryKeyboard keys;
  static LibraryMouse pointer;
  install_ui(&display_ops, &keys, &pointer);
}

// The intro draws into the display's back buffer with its tile atlas; the fonts it has no
// own of fall back to the library's.
IntroDrawing& ScreenDisplay::intro_drawing() { return intro_screens(); }
// Only the bitmap pointers are copied; the bitmaps remain the display's, so the result must not
// outlive them.
IntroArt ScreenDisplay::intro_art() {
  IntroArt art;
  art.back = d.back_bmp;
  art.tiles = d.tiles_bmp;
  return art;
}
void ScreenDisplay::show_back_buffer() { d.flip(); }

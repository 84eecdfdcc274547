#pragma once
// A display for the client's tests: draws nothing, needs no screen, and records every call
// in order ("msg <text>", "set_mouse_cursor -3", "draw_window", ...) with the messages and
// message boxes apart. What the client asks of it (init's answer, the pointer's cell, the
// tile size) is set by the test; the close button is pressed with press_close_button().
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/display_ops.h"

class RecordingDisplay : public DisplayOps {
 public:
  // Answers the test sets.
  int init_result = 0;
  int desktop_depth = 32;
  bool play_window_ready = true;
  int tile_size = 32;
  int scroll_pixels = 32;
  int mouse_tile_dx = 0, mouse_tile_dy = 0;
  double mouse_angle = 0;
  bool in_view_centre = true;
  std::string hotspot;  // the keyword under the pointer
  bool list_shown = false;
  Item list_row;          // the side list's row under the pointer
  Item highlighted;       // the side list's highlighted row
  int hotbar_button = -1;  // the hotbar button under the pointer (-1 none)
  int resolution_result = 0;
  int fullscreen_result = 0;
  bool map_view_is_open = false;
  int radius = 9;
  // The explored-area grid the client saves and restores.
  std::vector<uint8_t> memory = std::vector<uint8_t>(250 * 250, 0);
  std::string book;  // the last text opened in the book viewer
  // The list selection's answers to the keys handed to it, first to last ("choose_from_list
  // <select mode>" each); -2 (nothing chosen yet) once they are used up.
  std::vector<Item> list_answers;

  // What was asked.
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::vector<std::string> message_boxes;
  int frames = 0;
  int tile_steps = 0;  // frames on which the tiles stepped
  // Called with each recorded call, after it is recorded (tests look at the client then).
  std::function<void(const std::string& call)> observer;

  void press_close_button() {
    if (close_handler_) close_handler_();
  }
  bool has_close_handler() const { return close_handler_ != nullptr; }
  // The number of recorded calls equal to `call`, and whether a message equals `text`.
  int count(const std::string& call) const;
  bool said(const std::string& text) const;
  // The messages as one text, a line each (for failure output).
  std::string transcript() const;

  int init(int fullscreen) override;
  void update_tile_gfx() override { record("update_tile_gfx"); }
  void set_switch_mode() override { record("set_switch_mode"); }
  void invalidate_gfx_mode() override { record("invalidate_gfx_mode"); }
  void ensure_gfx_mode() override { record("ensure_gfx_mode"); }
  int desktop_colour_depth() override { return desktop_depth; }
  void set_close_button_callback(void (*handler)()) override {
    close_handler_ = handler;
    record("set_close_button_callback");
  }
  void message_box(const std::string& text) override;
  void msg_text(const std::string& text) override;
  void draw_msgs_only() override {}
  // The script box: its lines as the scripts set them.
  std::map<int, std::string> auxbox_lines;
  void auxbox_set_line(int line, const std::string& text) override { auxbox_lines[line] = text; }
  void auxbox_clear() override { auxbox_lines.clear(); }
  // The side panel as the scripts ask about it.
  int curr_display = 0;  // the highlighted row is `highlighted` above
  int get_curr_display() override { return curr_display; }
  void reset_msg_scroll() override { record("reset_msg_scroll"); }
  void reset_pages() override { record("reset_pages"); }
  void free_title() override { record("free_title"); }
  void clear_map_memory() override;
  void reset_viewers() override { record("reset_viewers"); }
  void show_help() override { record("show_help"); }
  bool ok_to_draw_play_window() override { return play_window_ready; }
  void draw_window(ItemList&, bool) override;
  void playerstats(bool) override {}
  void draw_select_list(ItemList&, bool) override { record("draw_select_list"); }
  void select_item(ItemList&, int rows, int mode) override;
  void reset_list_cursor() override { record("reset_list_cursor"); }
  Item choose_from_list(ItemList&, int key, int select_mode) override;
  void close_side_list() override { record("close_side_list"); }
  void draw_input_line(const std::string& prompt) override { record("draw_input_line " + prompt); }
  void hide_input_line() override { record("hide_input_line"); }
  void close_full_views() override { record("close_full_views"); }
  void screenshot() override { record("screenshot"); }
  void game_over() override { record("game_over"); }
  void open_book(const std::string& text) override;
  bool map_view_open() override { return map_view_is_open; }
  void draw_map_overview(bool) override { record("draw_map_overview"); }
  uint8_t* map_memory() override { return memory.data(); }
  void rebuild_minimap() override;
  int view_radius() override { return radius; }
  int displayed_tile_size() override { return tile_size; }
  int scroll_step() override { return scroll_pixels; }
  int get_mouse_tile_dx() override { return mouse_tile_dx; }
  int get_mouse_tile_dy() override { return mouse_tile_dy; }
  double get_mouse_angle() override { return mouse_angle; }
  bool mouse_in_view_centre() override { return in_view_centre; }
  std::string get_hotspot_at(int, int) override { return hotspot; }
  void set_mouse_cursor(int kind) override { record("set_mouse_cursor " + std::to_string(kind)); }
  void hide_mouse() override { record("hide_mouse"); }
  void show_mouse() override { record("show_mouse"); }
  void step_cursor_anim() override { record("step_cursor_anim"); }
  void clear_mouse_wheel() override {}
  bool side_list_shown() override { return list_shown; }
  Item get_list_item(ItemList&) override { return list_row; }
  Item get_highlighted_list_item(ItemList&) override { return highlighted; }
  void set_statbox_page(int page) override { record("set_statbox_page " + std::to_string(page)); }
  void cycle_statbox_page(bool backwards) override {
    record(backwards ? "cycle_statbox_page back" : "cycle_statbox_page");
  }
  void toggle_sidemap_scale() override { record("toggle_sidemap_scale"); }
  void scroll_msgs_back() override { record("scroll_msgs_back"); }
  void scroll_msgs_forward() override { record("scroll_msgs_forward"); }
  std::string get_last_msg() override;
  bool mouse_on_hotbar_button(int n) override { return n == hotbar_button; }
  bool mouse_on_hotbar() override { return hotbar_button >= 0; }
  void note_mouse_wheel() override { record("note_mouse_wheel"); }
  void set_map_view(bool open) override { record(open ? "set_map_view on" : "set_map_view off"); }
  void set_step_offset(int dx, int dy) override {
    record("set_step_offset " + std::to_string(dx) + " " + std::to_string(dy));
  }
  void restart_crosshair_blink() override { record("restart_crosshair_blink"); }
  void reset_menu() override { record("reset_menu"); }
  int toggle_fullscreen() override {
    record("toggle_fullscreen");
    return fullscreen_result;
  }
  int set_resolution(int width, int height) override {
    record("set_resolution " + std::to_string(width) + " " + std::to_string(height));
    return resolution_result;
  }
  void load_tiles() override { record("load_tiles"); }
  int set_resolution_choice(int n) override {
    record("set_resolution_choice " + std::to_string(n));
    return resolution_result;
  }
  void lay_out_screen() override { record("lay_out_screen"); }
  void load_box_colours() override { record("load_box_colours"); }

 private:
  void record(const std::string& call);
  void (*close_handler_)() = nullptr;
};

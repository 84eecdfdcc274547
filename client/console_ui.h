#pragma once
// The display, keyboard and mouse of a client without a screen: the set-up succeeds,
// messages go to standard output, nothing is drawn, no key is ever pressed and the mouse
// never moves. The client core answers with them until the program installs its own
// (ui.h); the display builds its screenless set on them (display/headless_ui.h).
#include <cstdint>
#include <string>
#include <vector>

#include "client/display_ops.h"
#include "client/input_devices.h"

class ConsoleDisplay : public DisplayOps {
 public:
  int init(int) override { return 0; }
  void update_tile_gfx() override {}
  void set_switch_mode() override {}
  void invalidate_gfx_mode() override {}
  void ensure_gfx_mode() override {}
  int desktop_colour_depth() override { return 32; }
  void set_close_button_callback(void (*)()) override {}
  void message_box(const std::string& text) override;
  void msg_text(const std::string& text) override;
  void draw_msgs_only() override {}
  void reset_msg_scroll() override {}
  void reset_pages() override {}
  void free_title() override {}
  void clear_map_memory() override { memory_.assign(memory_.size(), 0); }
  void reset_viewers() override {}
  void show_help() override {}
  bool ok_to_draw_play_window() override { return false; }
  void draw_window(ItemList&, bool) override {}
  void playerstats(bool) override {}
  void draw_select_list(ItemList&, bool) override {}
  void select_item(ItemList&, int, int) override {}
  void reset_list_cursor() override {}
  void draw_input_line(const std::string&) override {}
  void hide_input_line() override {}
  void close_full_views() override {}
  void screenshot() override {}
  void game_over() override {}
  void open_book(const std::string&) override {}
  bool map_view_open() override { return false; }
  void draw_map_overview(bool) override {}
  uint8_t* map_memory() override { return memory_.data(); }
  void rebuild_minimap() override {}
  int view_radius() override { return 9; }
  int displayed_tile_size() override { return 32; }
  int scroll_step() override { return 32; }
  int get_mouse_tile_dx() override { return 0; }
  int get_mouse_tile_dy() override { return 0; }
  double get_mouse_angle() override { return 0; }
  bool mouse_in_view_centre() override { return false; }
  std::string get_hotspot_at(int, int) override { return ""; }
  void set_mouse_cursor(int) override {}
  void hide_mouse() override {}
  void show_mouse() override {}
  void step_cursor_anim() override {}
  void clear_mouse_wheel() override {}

 private:
  std::vector<uint8_t> memory_ = std::vector<uint8_t>(MAP_MEMORY_BYTES, 0);
};

// The core's own set, made on first use (anything may ask first).
DisplayOps& console_display();
Keyboard& idle_keyboard();  // no key is ever pressed
Mouse& still_mouse();       // never moves, no button held

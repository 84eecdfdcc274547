#pragma once
// The client.cfg settings the client reads once at start-up (keys of the same names), and
// the screen size. Settings read at each use are read from client_config there.
struct ClientSettings {
  bool old_lighting = false;
  bool disable_mouse = false;
  bool show_threat = false;
  bool dont_show_quake = false;
  bool smooth_scaling = false;
  int rage_bar = 0;
  bool old_shift_func = false, old_ctrl_func = false, old_alt_func = false;
  bool fps = false;
  int fullscreen = 0;
  bool multicore = false;
  bool hide_status_icons = false;
  int target_type = 0;
  bool hide_bar = false;  // read again when play starts
};
extern ClientSettings client_settings;

// The requested screen size (res_x, res_y; 0 means 800 x 600).
extern int res_x, res_y;

// Combat messages are shown (client.cfg hide_combat_messages is 0; the menu toggles it).
extern bool show_combat_messages;

// Reads the start-up settings from client_config.
void read_start_settings();

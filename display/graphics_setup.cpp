// Starting the graphics library with its fallbacks, the graphics modes and switching
// between them, the mouse, and stopping the library.
#include <cerrno>

#include "client/client_settings.h"
#include "common/config.h"
#include "common/log.h"
#include "display/allegro_api.h"
#include "display/bitmap_slot.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/magnifiers.h"
#include "display/pressed_keys.h"
#include "display/resolutions.h"
#include "platform/timer_slack.h"

namespace {

constexpr int DRIVER_FULLSCREEN = 1, DRIVER_WINDOWED = 2;
// The screen sizes client.cfg may ask for; anything else falls back to 800 x 600.
constexpr int MIN_RES_X = 800, MAX_RES_X = 7680, MIN_RES_Y = 600, MAX_RES_Y = 4320;

// Any value other than DRIVER_FULLSCREEN selects a window.
int library_driver(int driver) { return driver == DRIVER_FULLSCREEN ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED; }

void no_switch_callback() {}

// 0 is not in the list, so init can treat it as "no wish" and fall back to the desktop's depth.
bool colour_depth_allowed(int depth) {
  return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// The requested screen size is a number from a file: a size the layout cannot hold
// becomes 800 x 600.
void check_requested_size() {
  // One bad side replaces both: 1920 x 500 becomes 800 x 600, not 1920 x 600.
  if (res_x >= MIN_RES_X && res_x <= MAX_RES_X && res_y >= MIN_RES_Y && res_y <= MAX_RES_Y) return;
  writelog("screen size %dx%d out of range; using 800x600", res_x, res_y);
  res_x = 800;
  res_y = 600;
}

// The library starts a thread of its own that reads the X connection's input every 10 ms,
// sleeping 1 ms at a time in between: a thousand wakes a second, the greater part of what the
// idle client costs. Started with a timer slack of that 10 ms, its sleeps end when its reads
// fall due, and keys and the mouse are read as often as before.
constexpr int64_t LIBRARY_THREAD_SLACK_NS = 10 * 1000 * 1000;

// The slack object lives until install_allegro has returned, so it covers the thread started
// inside that call. Returns 0 on success.
int start_library() {
  platform::TimerSlackForNewThreads slack(LIBRARY_THREAD_SLACK_NS);
  return install_allegro(SYSTEM_AUTODETECT, &errno, nullptr);
}

}  // namespace

// Returns the library's result, 0 on success. It leaves res_x, res_y, fullscreen and gfx_driver
// alone; callers keep those in step with the mode.
int Display::set_mode(int driver, int w, int h) {
  shown_frame.forget();  // a new screen shows nothing of the frames before
  return set_gfx_mode(library_driver(driver), w, h, 0, 0);
}

// Returns 0 when ready, 1 when the library, a graphics mode or the default skin failed, and 2 when
// tiles are missing. After 1 the library is no longer running; after 2 it still is.
int Display::init(int fullscreen_wanted) {
  TraceScope ts("Display init");
  ts.log("allegro init");
  if (start_library() != 0) {
    ts.log("allegro failed to init! %s", allegro_error);
    return 1;
  }
  // Set before anything below can fail, because shutdown() does nothing while this is false.
  library_started_ = true;
  // Installs a handler that was registered before the library ran.
  if (close_button_handler_) ::set_close_button_callback(close_button_handler_);
  loadpng_init();
  check_requested_size();

  const DesktopMode desktop = desktop_mode();
  const int wanted_depth = client_config.get_int("color_depth");
  if (wanted_depth != 0 && !colour_depth_allowed(wanted_depth))
    writelog("color_depth %d is no colour depth; using the desktop's", wanted_depth);
  // The depth has to be chosen before the mode is set and bitmaps are created, as both use it. A
  // setting of 32 is taken as it is; 0 or 12 gives the desktop's depth, and if that is unknown
  // too, the library's default stays.
  if (colour_depth_allowed(wanted_depth)) {
    set_color_depth(wanted_depth);
  } else if (desktop.depth != 0) {
    ts.log("setting color depth to %d", desktop.depth);
    set_color_depth(desktop.depth);
  }
  init_2xsai(desktop.depth);

  install_keyboard();
  install_key_callbacks();
  ts.log("installing timer");
  install_timer();

  // ensure_gfx_mode reads gfx_driver later, from set_first_mode.
  gfx_driver = fullscreen_wanted ? DRIVER_FULLSCREEN : DRIVER_WINDOWED;
  fullscreen = fullscreen_wanted != 0;
  large_statbox = client_config.is_true("large_statbox");
  large_message_font = client_config.is_true("large_message_font");
  old_lighting = client_settings.old_lighting;
  hide_bar = client_settings.hide_bar;
  show_threat = client_settings.show_threat;
  dont_show_quake = client_settings.dont_show_quake;
  smooth_scaling = client_settings.smooth_scaling;
  show_fps = client_settings.fps;
  mouse_enabled = !client_settings.disable_mouse;

  intro_choice = 1;
  login_fields[0].clear();
  create_fields[0].clear();
  login_focus = 0;
  create_class = 0;
  level_up_ready = false;

  res_choices = offered_resolutions(desktop.width, desktop.height);

  // set_first_mode has already told the player and shut the library down when it fails.
  if (set_first_mode() != 0) return 1;

  if (!old_lighting && desktop.depth != 16 && desktop.depth != 32)
    show_message_box(
        "Warning: ZYT needs the desktop colour depth set to either 16 or 32bpp in order for shaded lighting to work.");

  for (BITMAP** b : {&tiles_bmp, &tiles2_bmp, &held_bmp, &held2_bmp}) replace_bitmap(*b, nullptr);
  // create_bitmap uses the current colour depth, so these are made after the depth is settled.
  replace_bitmap(statbox_bmp, create_bitmap(STATBOX_W, STATBOX_H));
  replace_bitmap(minimap_bmp, create_bitmap(VISITED_SIDE, VISITED_SIDE));
  input_visible = false;

  if (load_tiles() != 0) {
    ts.log("missing tile files!");
    return 2;
  }
  load_pictures();
  make_named_colours();
  // True skips removing a mouse driver first; the library has only just started here.
  install_mouse(true);

  replace_bitmap(skin_bmp, load_bitmap("pics/bg_t2.png", nullptr));
  if (!skin_bmp) {
    show_message_box("Default skin files are missing! Check for bg_t2.png in pics dir.");
    shutdown();
    return 1;
  }
  load_fonts();
  compute_layout();
  remove_border();
  // The character the library draws in place of one the font lacks.
  allegro_404_char = 0;
  return 0;
}

// May be called before or after init: the handler is kept, and init installs it if the library is
// not running yet.
void Display::set_close_button_handler(void (*handler)()) {
  close_button_handler_ = handler;
  if (library_started_) ::set_close_button_callback(handler);
}

// Tries the configured mode, then an 800 x 600 window. Returns 0 if either works; otherwise it
// shuts the library down and returns 1.
int Display::set_first_mode() {
  TraceScope ts("Display init");
  ts.log("setting gfx mode");
  if (ensure_gfx_mode() == 0) return 0;
  ts.log("preferred gfx mode set failed");
  show_message_box(sprintf_to_string("Error setting graphics mode.\nTry changing desktop resolution and/or color "
                                     "depth.\nError:%s\nWill now try a safer mode.",
                                     allegro_error));
  // Calls set_mode directly, because ensure_gfx_mode has cleared its pending mark and would return
  // at once.
  if (set_mode(DRIVER_WINDOWED, 800, 600) != 0) {
    ts.log("safe gfx mode set failed - bailing out");
    show_message_box(sprintf_to_string("Error:%s\nThat didn't work either - bailing out.", allegro_error));
    shutdown();
    return 1;
  }
  // From here until shutdown(), ensure_gfx_mode returns 0 without touching the mode.
  safe_mode_used = true;
  ts.log("safer mode set ok");
  // Saved as well, so the next start asks for the size that worked.
  res_x = 800;
  res_y = 600;
  client_config.set("res_x", res_x);
  client_config.set("res_y", res_y);
  client_config.save();
  return 0;
}

// Acts only while gfx_mode_pending is not 0: shutdown() leaves it at -1 and invalidate_gfx_mode
// sets it to 1. The mark is cleared even if setting the mode fails.
int Display::ensure_gfx_mode() {
  if (gfx_mode_pending == 0 || safe_mode_used) return 0;
  gfx_mode_pending = 0;
  int result = 0;
  // The mode is set once a run; later calls only renew the switch mode.
  if (!mode_set_this_run_) {
    // Marked before the attempt, so a failed mode is not tried again by a later call, which then
    // returns 0.
    mode_set_this_run_ = true;
    result = set_mode(gfx_driver, res_x, res_y);
  }
  set_switch_mode();
  return result;
}

// Asks for the switch mode to be renewed by the next ensure_gfx_mode; repeated calls before that
// do nothing. The result is always 0.
int Display::invalidate_gfx_mode() {
  if (gfx_mode_pending != 1) {
    gfx_mode_pending = 1;
    set_switch_mode();
  }
  return 0;
}

// Both modes keep the client running while it is in the background; SWITCH_BACKAMNESIA also allows
// for video memory being lost. system_driver is null while the library is not running. Setting a
// graphics mode resets the switch mode, so this is called after it.
void Display::set_switch_mode() {
  if (!system_driver) return;
  set_display_switch_mode(fullscreen ? SWITCH_BACKAMNESIA : SWITCH_BACKGROUND);
  set_display_switch_callback(SWITCH_IN, no_switch_callback);
  set_display_switch_callback(SWITCH_OUT, no_switch_callback);
}

void Display::show_pointer_on_screen() {
  // The order matters: the library reports GFX_HW_CURSOR only once the pointer has been shown on
  // the screen with hardware cursors enabled.
  enable_hardware_cursor();
  ::show_mouse(screen);
  // Without a hardware cursor the screen composition draws the pointer itself.
  if (!(gfx_capabilities & GFX_HW_CURSOR)) ::show_mouse(nullptr);
}

// Returns 0 when a mode was set and 1 when the fallback failed too. gfx_driver changes only on
// success, while fullscreen is already flipped by then.
int Display::toggle_fullscreen() {
  fullscreen = !fullscreen;
  const int driver = fullscreen ? DRIVER_FULLSCREEN : DRIVER_WINDOWED;
  if (set_mode(driver, res_x, res_y) != 0) {
    show_message_box("Error setting graphics mode, trying something safer.");
    // The fallback bypasses set_mode, so the remembered frame is dropped here.
    shown_frame.forget();
    if (set_gfx_mode(GFX_AUTODETECT, res_x, res_y, 0, 0) != 0) {
      show_message_box("Unable to set a safe mode, quitting!");
      return 1;
    }
  }
  remove_border();
  set_switch_mode();
  show_pointer_on_screen();
  gfx_driver = driver;
  return 0;
}

// Returns 0 for the size asked for, 1 when it fell back to an 800 x 600 window, and -2 when no
// mode could be set.
int Display::set_resolution(int w, int h) {
  res_x = w;
  res_y = h;
  const DesktopMode desktop = desktop_mode();
  // The size decides the kind of mode: on a 1920 x 1080 desktop, 1920 x 1080 goes fullscreen and
  // 1280 x 720 opens a window.
  fullscreen = desktop.width > 0 && desktop.width == w && desktop.height == h;
  client_config.set("fullscreen", fullscreen ? 1 : 0);
  shown_frame.forget();
  // Leaves the old graphics mode before the new one is tried.
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  int result = 0;
  if (set_mode(fullscreen ? DRIVER_FULLSCREEN : DRIVER_WINDOWED, w, h) != 0) {
    show_message_box("Error setting graphics mode, trying something safer.");
    if (set_mode(DRIVER_WINDOWED, 800, 600) != 0) {
      show_message_box("Unable to set a safe mode, how did this get here I'm not good with computers!");
      return -2;
    }
    res_x = 800;
    res_y = 600;
    result = 1;
  }
  // Runs after the fallback, when res_x and res_y hold the size actually in use.
  compute_layout();
  remove_border();
  set_switch_mode();
  show_pointer_on_screen();
  return result;
}

// Window decorations are the window manager's business here.
void Display::remove_border() {}

void Display::install_mouse(bool reinstall) {
  // Read before the driver is removed and installed, and put back as the last step, so the pointer
  // doesn't jump.
  const int x = mouse_x, y = mouse_y;
  if (!reinstall) remove_mouse();
  ::install_mouse();
  install_mouse_callback();
  show_pointer_on_screen();
  // The same sprite as DEFAULT_ARROW in entry_line.cpp.
  cursor_bmp = cursor_bmps[17];
  position_mouse(x, y);
}

// Without a hardware cursor only the flag changes, as the library is not drawing a pointer then.
void Display::hide_mouse() {
  if (mouse_shown && (gfx_capabilities & GFX_HW_CURSOR)) ::show_mouse(nullptr);
  mouse_shown = false;
}

void Display::show_mouse() {
  mouse_shown = true;
  if (gfx_capabilities & GFX_HW_CURSOR) ::show_mouse(screen);
}

// A second call returns at once. The mode marks go back to their start, so a later init sets a
// mode again.
void Display::shutdown() {
  if (!library_started_) return;
  library_started_ = false;
  mode_set_this_run_ = false;
  gfx_mode_pending = -1;
  safe_mode_used = false;
  // Null if the library has already been stopped elsewhere; then there is nothing left to release
  // through it.
  if (system_driver) {
    ::show_mouse(nullptr);
    // The graphics go first, while the library that owns their memory is still running.
    release_graphics();
    remove_key_callbacks();
    remove_keyboard();
    allegro_exit();
  }
}

// Does nothing until there is both a screen and a back buffer. The screen stays locked for the
// whole copy.
void Display::flip() {
  if (!screen || !back_bmp) return;
  acquire_screen();
  shown_frame.show(back_bmp, screen);
  release_screen();
}

void Display::clear_back_buffer() {
  if (back_bmp) clear_bitmap(back_bmp);
}

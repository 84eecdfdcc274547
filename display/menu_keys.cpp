// The keys of the main menu's pages: choosing a page, the options applied at once, the
// key remapping, the volumes, the screen resolution and the panels' box colour.
#include <cstring>

#include "client/client_settings.h"
#include "client/input_devices.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/options.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/net/socket.h"
#include "display/display.h"
#include "display/menu_pages.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"

namespace {

// The key-remapping sub-state (input_state.key_remap_state).
constexpr int REMAP_IDLE = 0, REMAP_WAIT_KEY = 3, REMAP_WAIT_CONFIRM = 4;
// Steps of 5 stay within 0..255 because the largest level that still rises is 250, giving 255, and
// the smallest that still falls is 5, giving 0. Levels that are not multiples of 5 stop short of
// the ends: from 38, the fallback for red, the steps end at 253 and at 3.
constexpr int LEVEL_STEP = 5, LEVEL_LOWEST_STEPPED = 4, LEVEL_HIGHEST_STEPPED = 251;

// The program cannot go on without a screen: the quit path of the main loop.
void quit_without_screen() {
  quit_flag = true;
  net.sckSend("q");
  gc_interface_mode = NORMAL;
}

void switch_fullscreen() {
  if (display().toggle_fullscreen() != 0) quit_without_screen();
}

// The mode decides which handler gets the next key and the page number decides which text is
// drawn, so the two are set together.
void open_page(int mode, int page) {
  gc_interface_mode = mode;
  d.menu_page = page;
}

// Esc on a page goes back to the main page, which shows page 0 from its next pass.
bool back_to_main_page() {
  // True tells the caller that the key is used up. d.menu_page keeps the old page's number here,
  // and main_page_key resets it.
  if (!key_is_esc()) return false;
  gc_interface_mode = MENU;
  return true;
}

void main_page_key(int c) {
  // The first call after Esc on another page finds that page's number still set. It only puts the
  // main page back and returns, so c is not looked at in that call.
  if (d.menu_page != MENU_PAGE_MAIN) {
    d.menu_page = MENU_PAGE_MAIN;
    return;
  }
  // Ctrl-F12 is kept out of this test because the resolution page uses it to switch fullscreen;
  // F12 without Ctrl closes the menu just as Esc does.
  if (key_is_esc() || (input_state.key_scancode == scan::F12 && !key_ctrl_down())) {
    gc_interface_mode = NORMAL;
    return;
  }
  switch (c) {
    case 'o': open_page(OPTIONS, MENU_PAGE_OPTIONS); break;
    case 'k': open_page(KEYS, MENU_PAGE_KEYS); break;
    case 'h':
      display().msg("Viewing help ... press ESC when done.");
      gc_interface_mode = HELP;
      display().show_help();
      break;
    case 'q':
      gc_interface_mode = NORMAL;
      quit_flag = true;
      net.sckSend("q");
      break;
    case 'v': open_page(VOLUME, MENU_PAGE_VOLUME); break;
    case 'd': open_page(RESOLUTION, MENU_PAGE_RESOLUTION); break;
    case 'c': open_page(BOXCOLOURS, MENU_PAGE_COLOURS); break;
    default: break;
  }
}

// What an option's change needs at once besides client.cfg.
void apply_option(int n) {
  // Runs once after each options.toggle. Several cases flip their flag rather than read the
  // option, so a second call for one toggle, or a call without one, would leave flag and option
  // out of step.
  switch (n) {
    case OPT_SHOW_BAR: d.hide_bar = !d.hide_bar; break;
    case OPT_MUSIC:
      if (client_config.is_true("music"))
        sound.play_music(cmap.music, false);
      else
        sound.stop_music();
      break;
    case OPT_COMBAT_MESSAGES: show_combat_messages = !show_combat_messages; break;
    case OPT_OLD_LIGHTING: d.old_lighting = !d.old_lighting; break;
    case OPT_FULLSCREEN: switch_fullscreen(); break;
    case OPT_SHOW_THREAT: d.show_threat = !d.show_threat; break;
    case OPT_MOUSE: d.mouse_enabled = !d.mouse_enabled; break;
    case OPT_QUAKE: d.dont_show_quake = !d.dont_show_quake; break;
    case OPT_FPS: d.show_fps = !d.show_fps; break;
    case OPT_SMOOTH_SCALING: d.smooth_scaling = !d.smooth_scaling; break;
    case OPT_TILES32: display().load_tiles(); break;
    case OPT_BACKGROUND_SOUNDS:
      // A background sound starts again with the next one the level plays.
      if (!options.get(OPT_BACKGROUND_SOUNDS)) sound.stop_background();
      break;
    case OPT_HOTBAR_TOP: display().lay_out_screen(); break;
    case OPT_REMOVE_BORDER:
      // Asks for the current size again, so that the border change is applied to the screen. Only
      // -2 ends the program here; other results are ignored.
      if (display().set_resolution(res_x, res_y) == -2) quit_without_screen();
      break;
    case OPT_LARGE_MESSAGE_FONT:
      // The flag is refreshed from client.cfg before the layout is computed again, so the new
      // layout runs with the new value in place.
      d.large_message_font = client_config.is_true("large_message_font");
      display().lay_out_screen();
      break;
    case OPT_LARGE_STATBOX:
      d.large_statbox = client_config.is_true("large_statbox");
      display().lay_out_screen();
      break;
    default: break;
  }
}

void options_key(int c) {
  // The test for 0 is needed because strchr also finds the string's closing zero: c == 0 would
  // give n == NUM_OPTIONS, one past the last option.
  if (back_to_main_page() || c == 0) return;
  const char* at = std::strchr(OPTION_LETTERS, c);
  if (!at) return;
  // The position of the letter is the option's number: 'p' stands at index 3 and toggles option 3,
  // Old Lighting. Case matters, since 's' is option 10 and 'S' is option 31.
  const int n = static_cast<int>(at - OPTION_LETTERS);
  options.toggle(n);
  apply_option(n);
}

void remap_idle_key(int c) {
  InputState& in = input_state;
  if (back_to_main_page()) return;
  // Capital Z cannot clash with an action, because key_action_of_letter accepts only digits and
  // small letters.
  if (c == 'Z') {
    display().msg("Are you sure you wish to reset your keymaps? (y/n)");
    in.key_remap_state = REMAP_WAIT_CONFIRM;
    return;
  }
  const int action = key_action_of_letter(c);
  if (action < 0 || key_action_disabled(action)) return;
  // The action is remembered here because the new key arrives in a later call, where remap_new_key
  // reads it back.
  in.key_remap_action = action;
  in.key_remap_state = REMAP_WAIT_KEY;
  display().msg("Press new key for [%s], or unbind it with ENTER, or cancel with ESC",
                keymap.key_name(action, true).c_str());
}

// Any key but a small 'y' cancels, Esc included, which here ends the question without leaving the
// page.
void remap_confirm_key(int c) {
  if (c == 'y') {
    keymap.reset();
    keymap.save();
    display().msg("Keymaps reset to default.");
  } else {
    display().msg("Nevermind.");
  }
  input_state.key_remap_state = REMAP_IDLE;
}

// Esc and Enter are tested first, so neither can be bound. The branches that return early leave
// the state at REMAP_WAIT_KEY, so the next key is tried for the same action; the others fall
// through to REMAP_IDLE.
void remap_new_key(int s) {
  InputState& in = input_state;
  const int action = in.key_remap_action;
  if (key_is_esc()) {
    display().msg("Skipped!");
  } else if (key_is_enter()) {
    keymap.unbind(action);
    display().msg("[%s] is now unbound!", key_action_name(action));
  } else if (s <= 0) {
    return;  // a character without a key of its own (an input method's) cannot be bound
  } else if (Keymap::is_reserved_key(s)) {
    display().msg("Can't bind to %s - hit another key or Esc to cancel.", keyboard().scancode_name(s).c_str());
    return;
  } else if (key_shift_down() || key_alt_down() || key_ctrl_down()) {
    display().msg("Can't bind to shift, alt or ctrl keys - hit another key or Esc to cancel.");
    return;
  } else {
    // The key's former owner must be looked up before bind, since afterwards the key belongs to
    // the new action as well.
    const int previous = keymap.action_for_key(s);
    keymap.bind(action, s);
    // No modifier can be held here, so the binding is the key alone.
    display().msg("%s set to key [%s]", key_action_name(action), keyboard().scancode_name(s).c_str());
    // A key has one action, so the former owner loses it. Binding an action to the key it already
    // has must not count as a takeover, or the binding just made would be removed.
    if (previous >= 0 && previous != action) {
      keymap.unbind(previous);
      display().msg("[%s] is now unbound!", key_action_name(previous));
    }
  }
  in.key_remap_state = REMAP_IDLE;
}

void keys_key(int c, int s) {
  // Calls without a key must stop here: while the reset question is open, a c of 0 would count as
  // "not y" and cancel it at once. The test is on key and not on c, so that keys without a
  // character can still reach remap_new_key.
  if (input_state.key == 0) return;
  switch (input_state.key_remap_state) {
    case REMAP_WAIT_KEY: remap_new_key(s); break;
    case REMAP_WAIT_CONFIRM: remap_confirm_key(c); break;
    default: remap_idle_key(c); break;
  }
}

// A level of client.cfg stepped by 5 within 0..255; the stored value as the pages read it.
void step_level(const char* key, int current, bool raise) {
  if (raise && current < LEVEL_HIGHEST_STEPPED) client_config.set(key, current + LEVEL_STEP);
  if (!raise && current > LEVEL_LOWEST_STEPPED) client_config.set(key, current - LEVEL_STEP);
}

void volume_key(int c) {
  if (back_to_main_page() || c == 0) return;
  // Stepping starts from the level the page shows, not from the raw setting: a stored -1 reads as
  // 255, so 'q' writes 250, while 'w' writes nothing because 255 is already above the limit.
  if (c == 'q' || c == 'w') step_level("volume", stored_volume("volume"), c == 'w');
  if (c == 'a' || c == 's') step_level("music_volume", stored_volume("music_volume"), c == 's');
  sound.apply_volumes();
}

// The fallback is the starting point while client.cfg has no such key: the first 'w' without a
// boxr writes 43, the first 'q' 33.
int box_level(const char* key, int fallback) {
  return client_config.has_key(key) ? client_config.get_int(key) : fallback;
}

void colours_key(int c) {
  if (back_to_main_page() || c == 0) return;
  if (c == 'q' || c == 'w') step_level("boxr", box_level("boxr", 38), c == 'w');
  if (c == 'a' || c == 's') step_level("boxg", box_level("boxg", 38), c == 's');
  if (c == 'z' || c == 'x') step_level("boxb", box_level("boxb", 102), c == 'x');
  // The colours are loaded again after the step, so that the panels follow the new settings.
  display().load_box_colours();
}

void resolution_key(int c, int s) {
  if (back_to_main_page()) return;
  // Tested before the letters, and only with Ctrl as the sole modifier.
  if (s == scan::F12 && key_ctrl_down() && !key_shift_down() && !key_alt_down()) {
    switch_fullscreen();
    return;
  }
  if (c < 'a' || c > 'p') return;
  // The page letters its rows by position, so 'a' asks for choice 0 and 'c' for choice 2; 'p' is
  // the limit at 15.
  const int result = display().set_resolution_choice(c - 'a');
  if (result == 0) {
    // Saved only after success, and from res_x and res_y, the size in force, rather than from the
    // letter. A result other than 0 or -2 leaves client.cfg as it was.
    client_config.set("res_x", res_x);
    client_config.set("res_y", res_y);
    client_config.save();
  } else if (result == -2) {
    quit_without_screen();
  }
}

}  // namespace

// The interface mode, not d.menu_page, picks the handler. Only the key and resolution pages need
// the scancode, as they deal with keys that may have no character.
void menu_mode_key(int mode) {
  const int c = input_state.key_character, s = input_state.key_scancode;
  switch (mode) {
    case MENU: main_page_key(c); break;
    case OPTIONS: options_key(c); break;
    case KEYS: keys_key(c, s); break;
    case VOLUME: volume_key(c); break;
    case RESOLUTION: resolution_key(c, s); break;
    case BOXCOLOURS: colours_key(c); break;
    default: break;
  }
}

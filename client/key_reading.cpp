// One pass of the player's input: the continuous controls, then at most one key, read
// from the keyboard or made from a click or a turn of the wheel, for the normal mode or
// the interface mode in force.
#include <cctype>

#include "client/client_scripts.h"
#include "client/directions.h"
#include "client/hotkeys.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/local_player.h"
#include "client/normal_input.h"
#include "client/object_registry.h"
#include "client/options.h"
#include "client/play_state.h"
#include "client/spell_casting.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/log.h"

namespace {

constexpr int KEY_ENTER = make_key(scan::ENTER, '\r');
constexpr int KEY_TAB = make_key(scan::TAB, '\t');

bool menu_mode(int mode) { return mode >= MENU && mode <= BOXCOLOURS; }

// Modes that read only typed keys.
bool typing_mode(int mode) { return mode == NORMAL || mode == DROPALL2 || mode == CHAT; }

// A left click: a clicked list row confirms it; a click on the player's cell or a
// neighbour is the key of that step. Farther clicks, and clicks while a list is shown,
// are no key.
int left_click_key(int mode) {
  InputState& in = input_state;
  if (in.clicked_list_item.isValid()) return KEY_ENTER;
  if (display().side_list_shown()) return 0;
  if (mode == NPCTALK || (mode == DROPALL && item_drop.size() > 0)) return 0;
  return step_key_code(display().get_mouse_tile_dx(), display().get_mouse_tile_dy());
}

// A right click: on the hotbar it starts binding a spell to that button's key; on a
// clicked list row it is Tab.
int right_click_key(int mode) {
  InputState& in = input_state;
  if (options.get(OPT_HOTBAR) && mode == NORMAL && common_config.is_true("cast_with_words") &&
      !play_state.card_mode) {
    for (int i = 0; i < HOTBAR_BUTTONS; ++i)
      if (display().mouse_on_hotbar_button(i)) {
        start_spell_binding(FIRST_FKEY_SLOT + i, true);
        return 0;
      }
  }
  if (in.clicked_list_item.isValid()) return KEY_TAB;
  return 0;
}

int wheel_key(const PassInput& p) {
  display().note_mouse_wheel();
  if (p.wheel_steps < 0) return make_key(p.ctrl ? scan::PGDN : scan::DOWN, 0);
  return make_key(p.ctrl ? scan::PGUP : scan::UP, 0);
}

int mouse_key(const PassInput& p, int mode) {
  int key = 0;
  if (p.left_release && mode != VIEW_INV) key = left_click_key(mode);
  if (p.right_release && mode != DROPALL) {
    const int right = right_click_key(mode);
    if (right != 0) key = right;
  }
  if (p.wheel_steps != 0) key = wheel_key(p);
  return key;
}

// The key of the pass, or 0. A key from the keyboard brings the modifiers of its press.
int read_key(const PassInput& p, int mode) {
  InputState& in = input_state;
  if (keyboard().keypressed()) {
    const int key = keyboard().readkey();
    const int character = key_char(key), scancode = key_scancode(key);
    in.key_modifiers = keyboard().last_key_modifiers();
    in.key_modifiers_known = true;
    call_auxbox_keypressed(key, character, scancode);
    // A letter typed through another key (an input method's) is the scripts' alone.
    if (std::isalpha(character) && (scancode < scan::A || scancode > scan::Z)) return 0;
    return key;
  }
  if (menu_mode(mode)) return 0;
  const bool mouse_turned =
      p.right_release || (!typing_mode(mode) && ((p.left_release && !display().mouse_on_hotbar()) || p.wheel_steps));
  return mouse_turned ? mouse_key(p, mode) : 0;
}

}  // namespace

void load_keymap() { keymap.load(); }

void handle_input() {
  PassInput p = read_pass_input();
  side_list_clicks(p);
  const int mode = gc_interface_mode;
  if ((mode == NORMAL || mode == CHAT) && !player_bound()) run_continuous_controls(p);

  // A mode handler sees only this pass's key (none when the pass read none).
  InputState& in = input_state;
  const int now_mode = gc_interface_mode;
  const int key = read_key(p, now_mode);
  in.key = key;
  in.key_character = key_char(key);
  in.key_scancode = key_scancode(key);
  if (key != 0 || menu_mode(now_mode)) {
    if (now_mode == NORMAL) {
      // The key's own modifiers, not those held now.
      PassInput with_key = p;
      with_key.shift = key_shift_down();
      with_key.ctrl = key_ctrl_down();
      with_key.alt = key_alt_down();
      normal_mode_key(with_key);
    } else {
      interface_modes.keys();
      // A key that answered the mode (the next pass may still see it held) never walks.
      if (in.key_modifiers_known && now_mode != CHAT) in.answer_key_scancode = in.key_scancode;
    }
  }
  in.key_modifiers_known = false;
  // A click on a list row is the choice of its own pass only (the list modes take it).
  in.clicked_list_item = Item();
  // The trace shows each change of mode the input made: what drives the client from
  // outside (a test at the X server) waits on it to know that a key has been taken.
  if (gc_interface_mode != mode && tracing_active()) {
    TraceScope ts("handle input", false);
    ts.log("mode %d -> %d", mode, static_cast<int>(gc_interface_mode));
  }
}

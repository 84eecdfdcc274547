// The modes that ask for a direction (using, talking, getting, looking, searching,
// leaving a mount, firing a broadside) and the quit question.
#include "client/client.h"
#include "client/directions.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/requests.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"
#include "platform/clock.h"

namespace {

// The cell the pass's key points at: false when the key is neither a direction nor one of
// the keys for the player's own square.
bool key_cell(int& x, int& y) {
  // x and y are written only when the key is accepted, so callers must test the result before
  // using them.
  const InputState& in = input_state;
  if (!key_gives_direction() && !key_means_own_square()) return false;
  key_to_target_cell(in.key, PAD_NONE, x, y);
  return true;
}

// Closes the action gate and stamps its time without leaving the mode.
void restart_action_gate() {
  client.gates.action_ready = false;
  client.gates.last_action_time = platform::now_ms();
}

// Only Esc or an accepted key ends this mode. Any other key returns without a message, and the
// question stays open.
void use_at_direction() {
  InputState& in = input_state;
  if (key_is_esc()) {
    display().msg("Use cancelled!");
    end_action();
    return;
  }
  int x = 0, y = 0;
  if (!key_cell(x, y)) return;
  use_item_at(in.chosen_item, x, y, 0);
  // Keeps the item and the key pressed, not the cell, so the record holds a direction rather than
  // a fixed place.
  in.repeat_use_item = in.chosen_item;
  in.repeat_use_dir = in.key;
  end_action();
}

// Any key ends the mode, even a wrong one. The player's own square does not count as a direction
// here, unlike in use_at_direction.
void talk_to_direction() {
  if (key_is_esc()) {
    display().msg("Talk cancelled!");
  } else if (key_gives_direction()) {
    int x = 0, y = 0;
    key_to_target_cell(input_state.key, PAD_NONE, x, y);
    talk(x, y);
  } else {
    display().msg("Invalid direction!");
  }
  end_action();
}

void get_from_direction(bool whole_pile) {
  int x = 0, y = 0;
  if (key_is_esc()) {
    display().msg("Get cancelled!");
  } else if (!key_cell(x, y)) {
    display().msg("Invalid direction!");
  } else {
    // Result 1 leads to a request, with 1 for the whole pile or 0 for one item. Results 0 and 2
    // have their own messages, and any other is shown as a number.
    const int found = get_item(x, y);
    if (found == 1)
      request_item(x, y, whole_pile ? 1 : 0);
    else if (found == 0)
      display().msg("Nothing there!");
    else if (found == 2)
      display().msg("You cannot pick that up!");
    else
      display().msg("Can't get - rc=%d!", found);
  }
  end_action();
}

void look_at_direction(bool activate) {
  if (key_is_esc()) {
    display().msg("%s cancelled!", activate ? "Activate" : "Look");
  } else {
    int x = 0, y = 0;
    key_to_target_cell(input_state.key, PAD_NONE, x, y);
    // Looking and activating share one request, told apart by the last argument.
    request_look(x, y, activate ? 2 : 0);
  }
  end_action();
}

void search_direction(bool open) {
  if (key_is_esc()) {
    display().msg("Cancelled!");
  } else {
    int x = 0, y = 0;
    key_to_target_cell(input_state.key, PAD_NONE, x, y);
    // The last number tells opening from searching: for cell 10, 12 a search sends "S 10 12 0" and
    // an opening "S 10 12 1".
    net.sckSend("S %d %d %d", x, y, open ? 1 : 0);
  }
  end_action();
}

void exit_mount_direction() {
  if (key_is_esc()) {
    display().msg("Cancelled!");
    end_action();
    return;
  }
  if (!key_gives_direction()) {
    // A key that is no direction keeps the mode open but still restarts the gate, so the wait
    // begins again before the player chooses.
    restart_action_gate();
    return;
  }
  int x = 0, y = 0;
  key_to_target_cell(input_state.key, PAD_NONE, x, y);
  net.sckSend("X 0 %d %d", x, y);
  end_action();
}

// A ship fires its broadside only across its length: a ship facing north or south fires
// along its row, one facing east or west along its column.
bool broadside_reaches(int x, int y) {
  // For a ship at 10, 10 facing north, a target at 11, 10 is on its row and passes, while 10, 9 is
  // ahead and fails. A diagonal target fails for all four headings; any other heading has no
  // limit.
  switch (me.direction) {
    case DIR_NORTH:
    case DIR_SOUTH: return y == me.y;
    case DIR_EAST:
    case DIR_WEST: return x == me.x;
    default: return true;
  }
}

void fire_broadside() {
  // Done before the key is looked at, so a cancelled, refused or wrong key also restarts the gate.
  // That is why the exits below set the mode themselves instead of calling end_action.
  restart_action_gate();
  if (key_is_esc()) {
    display().msg("Cancelled!");
    gc_interface_mode = NORMAL;
    return;
  }
  // The mode is still FIRE here, so a wrong key leaves the question open. A direction off the
  // broadside, tested below, closes it.
  if (!key_gives_direction()) return;
  int x = 0, y = 0;
  key_to_target_cell(input_state.key, PAD_NONE, x, y);
  gc_interface_mode = NORMAL;
  if (!broadside_reaches(x, y)) {
    display().msg("Broadsides only!");
    return;
  }
  // Sends the offset from the ship, not the cell: from 10, 10 a target at 11, 10 gives "f 1 0".
  net.sckSend("f %d %d", x - static_cast<int>(me.x), y - static_cast<int>(me.y));
  display().msg("FIRE!");
  sound.play(SOUND_MUSKET);
  ReadinessGates& g = client.gates;
  // The delay is read afresh at each shot, and the attack gate is closed and stamped as well as
  // the action gate, so a broadside also counts as an attack.
  g.weapon_delay = me.get_weapon_delay();
  g.attack_ready = false;
  g.last_attack_time = platform::now_ms();
}

void quit_answer() {
  // Only a lower-case y quits; every other key, a capital Y included, cancels. The action gate is
  // left as it was.
  if (input_state.key_character == 'y') {
    quit_flag = true;
    net.sckSend("q");
  } else {
    display().msg("Quit cancelled");
  }
  gc_interface_mode = NORMAL;
}

}  // namespace

// The common end of most direction modes: back to normal play, with the action gate closed from
// this moment.
void end_action() {
  gc_interface_mode = NORMAL;
  restart_action_gate();
}

// Three pairs of modes share a handler and differ only in the flag passed. A mode not listed is
// ignored and stays as it is.
void direction_mode_key(int mode) {
  switch (mode) {
    case USEDIR: use_at_direction(); break;
    case TALK: talk_to_direction(); break;
    case GET: get_from_direction(true); break;
    case GETONE: get_from_direction(false); break;
    case LOOK: look_at_direction(false); break;
    case ACTIVATE: look_at_direction(true); break;
    case SEARCH: search_direction(false); break;
    case OPEN: search_direction(true); break;
    case EXIT_MOUNT: exit_mount_direction(); break;
    case FIRE: fire_broadside(); break;
    case QUIT: quit_answer(); break;
    default: break;
  }
}

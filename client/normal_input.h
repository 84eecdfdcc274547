#pragma once
// The parts of one pass of input (input.h), shared by the files that build it: what the
// keyboard and mouse hold in the pass, the continuous controls, walking, and the actions
// of a key in the normal mode.

// The held state of one pass and what the continuous controls derived from it.
struct PassInput {
  bool shift = false, ctrl = false, alt = false;
  bool left_held = false, right_held = false, middle_held = false;
  bool left_release = false, right_release = false;
  int wheel_steps = 0;  // the wheel's turn since the last pass (down negative)
  // The step asked for (a direction code, 0 none), whether a key gave it, and its cell.
  int dir = 0;
  bool dir_from_keys = false;
  int target_x = 0, target_y = 0;
  // The being on that cell (id -1: none) and the drawn being under the pointer.
  int being_id = -1, being_alignment = 0;
  int pointer_target_id = -1;

  bool any_modifier() const { return shift || ctrl || alt; }
};

PassInput read_pass_input();
// Clicks on the side panel's list (every mode).
void side_list_clicks(const PassInput& p);
// The continuous controls of the normal and chat modes: direction, context click,
// walking, melee, target choice, hotbar, modifier hotkeys, ranged fire, target cycling.
void run_continuous_controls(PassInput& p);
// Walking (or steering a ship) one step in p.dir.
void walk(const PassInput& p);
// The key of the pass (input_state.key) in the normal mode.
void normal_mode_key(const PassInput& p);
// The key-map actions of that key.
void keymap_action_key(const PassInput& p);
// Uses the last item used again at its remembered direction (F9 and the repeat mode).
void repeat_last_use();

// Small questions every part asks.
bool mouse_enabled();
bool player_alive();
// Held, asleep or in the stocks: no step, no hotkey.
bool player_bound();

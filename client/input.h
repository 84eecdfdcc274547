#pragma once
// The player's input in play: the key map, the normal mode's keys, mouse and modifiers,
// and the requests they send (requests.h).
#include "client/requests.h"

// Reads dat/keymap.cfg (the defaults without it).
void load_keymap();
// One pass of input while play is possible: the continuous controls, at most one key
// (or a click turned into one) for the normal mode or the current interface mode.
void handle_input();
// The queued spell and the repeat modes, after the key.
void run_queued_actions();

// What handle_input hands the key of the pass (input_state) to in every interface mode but
// the normal one: the display's modes (its lists, prompts, menus and viewers, above the
// client core), which the program installs at start (display/interface_modes.h).
struct InterfaceModes {
  // The key of the pass in the current interface mode; by default such a key does nothing.
  void (*keys)() = [] {};
};

inline constinit InterfaceModes interface_modes;

#pragma once
// The state of the player's input between passes: the typed line, targeting, the repeat
// modes, the move the server confirmed last and the marks of the current mouse press.
// One object for the run; each play cycle clears it.
#include <string>

#include "common/items/item.h"

struct InputState {
  std::string input_text;   // the line being typed
  std::string chat_prefix;
  std::string queued_spell;
  int last_target_x = -1, last_target_y = -1;  // the cell the last use aimed at
  bool repeat_use = false, repeat_cast = false, repeat_make = false;
  Item repeat_item;
  int level_up_points = 0;
  bool level_up_notice = false;
  int current_target_id = -1;
  // The position the server confirmed last (the move requests start from it).
  int server_x = -1, server_y = -1;
  int pending_move_token = 0;
  int screen_shake = 0;
  bool crosshair_on = false;
  // The card hand is shown over the play window (the hotbar is hidden meanwhile).
  bool cards_shown = false;
  // The current press of the left button has attacked / walked.
  bool attacked_this_press = false, moved_this_press = false;

  void reset() { *this = InputState(); }
  void stop_repeating() { repeat_use = repeat_cast = repeat_make = false; }
};
extern InputState input_state;

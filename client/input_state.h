#pragma once
// The state of the player's input between passes: the key of the pass, the typed line,
// targeting, the spells waiting, the repeat modes, the move the server confirmed last and
// the marks of the current mouse press. One object for the run; each play cycle clears it.
#include <cstdint>
#include <string>
#include <vector>

#include "client/input_devices.h"
#include "common/items/item.h"

// The offset of a queued spell cast at the player itself.
constexpr int QUEUED_AT_SELF = 999;
// The entry line shows no caret (a spell typed by its letters).
constexpr int NO_CARET = -2;

struct InputState {
  // The key read in this pass (0 when none), its character and its scancode.
  int key = 0, key_character = 0, key_scancode = 0;
  // The modifiers that were held when the keyboard's key of the pass was pressed; while
  // key_modifiers_known, Shift, Ctrl and Alt are read from them (options.h), not from the
  // keys held now.
  KeyModifiers key_modifiers;
  bool key_modifiers_known = false;
  // A key that answered a question of a mode (a direction, a list's choice), while it is
  // still held: it does not also walk. 0 none.
  int answer_key_scancode = 0;
  std::string input_text;   // the line being typed
  int caret = -1;           // the caret's index in input_text; -1: at its end; NO_CARET: none
  // The lines typed in the chat and talk modes, oldest first, and the one recalled.
  std::vector<std::string> line_history;
  int history_index = 0;
  std::string chat_prefix;
  // A spell pressed during the cool-off, cast once it ends, at the player's cell plus the
  // offset (QUEUED_AT_SELF: at the player); the current press has queued one already.
  std::string queued_spell;
  int queued_dx = 0, queued_dy = 0;
  bool queued_this_press = false;
  int last_target_x = -1, last_target_y = -1;  // the cell the last use aimed at
  bool repeat_use = false, repeat_cast = false, repeat_make = false;
  Item repeat_item;  // the recipe of the last crafting request
  // The last item used through a hotkey and the key of its direction (0: the own cell).
  Item repeat_use_item;
  int repeat_use_dir = 0;
  int level_up_points = 0;
  bool level_up_notice = false;
  int level_up_bumps[3] = {};  // points given to each stat in the level-up mode
  int level_up_saved_points = 0;  // the points when the level-up began (Esc gives them back)
  // The letters of a spell typed in the CAST and BIND_KEY modes (their words are the
  // typed line).
  std::string spell_letters;
  // When the READY list last readied an item (0: a cursor key has passed since).
  int64_t last_ready_time = 0;
  // Esc was pressed in the inventory view: its end says "Cancelled!" and drops nothing.
  bool view_cancelled = false;
  // The current target (-1 none) and its cell; while target_lock holds, choosing a target
  // keeps to locked_target_id.
  int current_target_id = -1;
  int target_x = -1, target_y = -1;
  bool target_lock = false;
  int locked_target_id = -1;
  // The spell or ability waiting for a direction or a target (-1 none); the last cast
  // passed the client's checks; the last spell cast by key; the direction (1..8) of the
  // last spell or ability aimed at a cell.
  int selected_spell = -1;
  bool last_cast_passed = false;
  std::string last_spell;
  int last_aim_direction = 0;
  // The position the server confirmed last (the move requests start from it).
  int server_x = -1, server_y = -1;
  // The number of the move request awaiting its answer (0 none) and when it went out; the
  // answer gives the ping.
  int pending_move_token = 0;
  int64_t move_token_sent_ms = 0;
  int screen_shake = 0;
  bool crosshair_on = false;
  // The card hand is shown over the play window (the hotbar is hidden meanwhile).
  bool cards_shown = false;
  // The combat cool-off the play window shows after an attack or a shot.
  int combat_cooloff = 0;
  // The current press of the left button has attacked / walked.
  bool attacked_this_press = false, moved_this_press = false;
  // Target cycling happened during the current hold of its keys.
  bool cycled_this_hold = false;
  // The side list's row last clicked, and the item a mode asks more of (a direction, a count).
  Item clicked_list_item;
  Item chosen_item;
  // How many of the chosen item a drop takes (-1: all of them).
  int drop_count = 0;
  // A price for the own shop's highlighted item is being typed (into input_text).
  bool price_entry = false;
  // The hotkey slot a spell is being bound to (-1 none).
  int bind_slot = -1;
  // The Stats key sends the side panel back to its first page.
  bool stats_key_resets = false;
  // The dungeon master's overlay of the object list.
  bool show_objlist = false;
  // The wheel's position at the last pass (none yet after a reset).
  int wheel_position = 0;
  bool wheel_known = false;
  // The key page's remapping: 0 idle, 3 waiting for the new key of key_remap_action, 4
  // waiting for the answer to resetting every key.
  int key_remap_state = 0;
  int key_remap_action = -1;

  void reset() { *this = InputState(); }
  void stop_repeating() { repeat_use = repeat_cast = repeat_make = false; }
};
extern InputState input_state;

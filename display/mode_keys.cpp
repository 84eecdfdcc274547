/*
 * Tests the pass's key by scan code, with Escape and space also accepted by character; the tests
 * only read input_state, so handlers may ask in any order.
 */
#include "display/mode_keys.h"

#include "client/directions.h"
#include "client/input_state.h"
#include "client/keys.h"

bool key_is_esc() { return input_state.key_scancode == scan::ESC || input_state.key_character == CHAR_ESC; }
bool key_is_enter() { return input_state.key_scancode == scan::ENTER; }
bool key_is_space() { return input_state.key_scancode == scan::SPACE || input_state.key_character == ' '; }
bool key_gives_direction() { return pad_direction_of_key(input_state.key_scancode) != PAD_NONE; }
bool key_means_own_square() { return key_is_space() || key_is_enter() || input_state.key_scancode == scan::PAD_5; }

#pragma once
// What the key of the pass (input_state) means to the interface modes.

bool key_is_esc();
bool key_is_enter();
bool key_is_space();
// A key of one of the eight directions (keypad, arrow or the key map's direction actions).
bool key_gives_direction();
// Space, Enter or the keypad's 5: the player's own square.
bool key_means_own_square();

#pragma once
// Keys and directions. The keys that walk are read as numeric-pad directions (7 8 9 /
// 4 5 6 / 1 2 3, 5 the player's own cell): the keypad, the arrows and the key map's eight
// direction actions. A step is then a direction code (1 north .. 8 north-west, 0 none).

constexpr int PAD_NONE = 5;

// The numeric-pad direction of the keys held now; with `keymap_too` false the key map's
// direction actions do not count (typing a line must not walk). The key `passed_over`
// does not count either; `held_scancode`, when given, receives the key that gave the
// direction.
int held_pad_direction(bool keymap_too = true, int passed_over = 0, int* held_scancode = nullptr);
// The numeric-pad direction of one key's scancode.
int pad_direction_of_key(int scancode);
// The direction code of a numeric-pad direction (0 for 5 and anything else).
int pad_to_direction(int pad);

// The cell a key points at from the player: the key's direction (a key of -1 takes
// `default_pad` instead), turned at random while the player is confused, or drunk without
// the perk that spares him. Writes the cell (x wrapped on a continent) and answers its
// direction code (0: the own cell).
int key_to_target_cell(int key, int default_pad, int& x, int& y);

// The keypad key (scancode times 256 plus the character) of a step of -1..1 each way;
// Space for no step; 0 for anything else.
int step_key_code(int dx, int dy);

// "None", "North", ... "Northwest" for a direction code; "" outside 0..8.
const char* direction_name(int dir);

// Whether the player's sense of direction is gone (confused, or drunk without the perk).
bool direction_scrambled();

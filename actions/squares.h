#pragma once
// What squares do to the players who step onto, look at or click them.
#include <string>

// Moves the player of the slot onto (x, y) of his level and applies what the square does
// to him (with skip_features the square's feature is not triggered). `level` is the level
// he leaves (-1: his own). 0 moved; 1 not moved (free slot, or the square lies outside);
// 2 not moved (barred); -1 the square sent him elsewhere.
int do_terrain_effects(int slot, int x, int y, int level, bool skip_features);
// A move the server makes: do_terrain_effects, then "m -1 x y level facing" to the player,
// whose moves from his old square are then dropped until the client has caught up.
int send_player_to_xy(int slot, int x, int y, bool skip_features);
// Looking at a square ("s"), handed the whole line.
void look_at_square(const std::string& line, int slot);
// The default action on a square the player clicked with the right button.
void right_click_action(int slot, int x, int y, int level, bool first_flag, bool third_flag);

#pragma once
// What squares do to the players who look at or click them; what they do to those who
// step onto them is a rule of the game (rules/square_moves.h).
#include <string>

// Looking at a square, "s x y mode", handed the whole line (looking.cpp); mode 2 next to
// the player activates the square instead. 1 when the player's level is not loaded.
int look_at_square(const std::string& line, int slot);

// The default action on a square the player clicked with the right button (right_click.cpp):
// talking, activating, picking up or opening next to him, looking further away.
void right_click_action(int slot, int x, int y, int level, bool pick_up, bool activate);
// Using the square (x, y) of the player's level itself: boarding a ship, levers and
// switches, signs, books, scripted items and tiles, plants, teleporters. Always 0.
int activate_square(int slot, int x, int y);

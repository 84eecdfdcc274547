#pragma once
// Using an item ("U").
#include <string>

// Handed the whole line; 0 when the use counts as the player's turn.
int usedir(int id, const std::string& line);

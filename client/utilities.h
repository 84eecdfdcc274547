#pragma once
// Small helpers of the client's display and handlers. The number decoders of the server's
// lines (decode_b222, unpack_view_state) and inflate live in the common library.
#include <string>
#include <string_view>

// The hunger word of the status panel: "Bloated", "Satiated", "Starving", "Weak",
// "Hungry" or "".
std::string hunger_name(int hunger);
// The sprite direction 0..7 of an angle in radians (0 the sector around east).
int angle_to_dir(double angle);
// A random real 0.000 .. 0.999 from the game's generator.
double rand_unit();
// x cut (towards zero) to one decimal.
double round_down_tenth(double x);
// One '*' per character (password fields).
std::string mask_text(std::string_view text);
bool chars_differ(char a, char b);

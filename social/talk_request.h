#pragma once
// The talk request ("t x y carried bank"): the player turns to the creature on a square
// beside him. Pets say how hungry they are, scripted characters run their script, a
// delivery's receiver takes the parcel, a quest's target may speak, merchants point to
// their lists and every other character says its line.
#include <string>

// 1 when the line is malformed or the hidden player is refused; else 0.
int srvtalk(const std::string& line, int player);

#pragma once
// The talk request ("t x y carried bank", read by the server's handler): the player turns
// to the creature on a square beside him. Pets say how hungry they are, scripted characters
// run their script, a delivery's receiver takes the parcel, a quest's target may speak,
// merchants point to their lists and every other character says its line.
#include <cstdint>

// The player talks to whoever stands on (x, y) of his level; `carried` and `bank` are the
// checksums of his inventory and bank as his client holds them.
void talk_to_square(int player, int x, int y, uint32_t carried, uint32_t bank);

#pragma once
// Houses: a house is the squares whose feature is a hook naming the owning account. Both
// questions read the level the player stands on.

// The square holds a hook of another account than the player's.
bool someone_elses_house(int slot, int x, int y);
// The square holds a hook of the player's account (in single-player play: his level is a
// house, its feature at (0, 0) reading "HOUSE"). Installed at start-up as the world's
// player_can_use_house_item (world/view/view_services.h), which everyone calls.
bool player_may_use_house_square(int slot, int x, int y);

#pragma once
// What a meditating player gets each second (the per-player timer's meditation step):
// hit points and mana by his meditation skill, practice of that skill, rage once the
// meditation is deep, and what a shrine under him or an altar beside him does after he
// has meditated there long enough. Open-ended meditation (a negative status value)
// deepens by one a second here; timed meditation counts down with the other statuses.
class PlayerSecond;

// Seconds of meditation on a shrine before it acts, and next to an altar.
constexpr int SHRINE_SECONDS = 10;
constexpr int ALTAR_SECONDS = 5;
// Boots whose parent item has this base code let their wearer stand on lava unharmed.
constexpr int TILE_ALTAR = 56;

void meditate(PlayerSecond& ps);

// The first altar among the squares around the player and his own, x outermost; true and
// its square, or false.
bool find_adjacent_altar(int slot, int& out_x, int& out_y);

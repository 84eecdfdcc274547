#pragma once
// The ranges of what the server reports of the client's own player and of the beings around
// him, which the client holds each number to as it reads it: a number past any the game
// makes is held at the edge, so that every sum and product the client draws from it (the
// health bar's width, the light's reach) stays within an int.
#include <algorithm>

// Hit points, current and maximum: a million is far past any character's (stats and levels
// of a few hundred), and 32 or 64 times it, as the bars reckon their widths, is an int.
constexpr int MAX_REPORTED_HIT_POINTS = 1000000;
// The temporary bonuses of the status line (armour, damage, to-hit, the three stats, sight,
// hit points, mana, load): spells and items give a few dozen; held to the 16-bit range the
// statuses keep, their sums (sight, stats, carrying) stay far within an int.
constexpr int MAX_REPORTED_BONUS = 32767;
// A being's health, and a ship's hull, as a percent of their maximum.
constexpr int FULL_HEALTH_PERCENT = 100;

inline int reported_hit_points(int v) { return std::clamp(v, -MAX_REPORTED_HIT_POINTS, MAX_REPORTED_HIT_POINTS); }
inline int reported_bonus(int v) { return std::clamp(v, -MAX_REPORTED_BONUS, MAX_REPORTED_BONUS); }
inline int reported_percent(int v) { return std::clamp(v, 0, FULL_HEALTH_PERCENT); }

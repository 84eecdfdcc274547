#pragma once
// The lengths of the game clock's cycles, which both programs hold: the server runs
// world_time and moon_phase (common/utils.h) below them, and the client takes no value
// from the server outside them.
constexpr int MINUTES_PER_DAY = 1440;  // world_time is 0..1439
constexpr int MOON_CYCLE_DAYS = 8;     // moon_phase is 0..7

#pragma once
// What the per-player timer restores and wears down each second of a player (see
// player_timer.h for the order): hit points and mana by their rates and the race's
// multiplier, the countdown of every timed status with what happens when one runs out,
// rage cooling down, healing and damage over time from buffs, and, on the player's own
// staggered seconds, the mana or energy tick and the decay of temporary bonuses.
class PlayerSecond;

// Steps of a living player (hp above 0).
void regenerate_hp(PlayerSecond& ps);
void regenerate_mana(PlayerSecond& ps);
// Each positive status one second less; bleeding hurts first, bandages heal first. A dead
// player's wait, all but the jail's term and the staff's stocks, which run on (a countdown
// that kills him leaves the rest waiting from there).
void count_down_statuses(PlayerSecond& ps);

// Rage cools down once nothing keeps it up (alive or not).
void decay_rage(PlayerSecond& ps);
// Healing and damage over time from the player's buffs, while he lives.
void apply_buffs_over_time(PlayerSecond& ps);

// The staggered chores.
void tick_mana_or_energy(PlayerSecond& ps);
void decay_non_stat_bonuses(PlayerSecond& ps);
void decay_stat_bonuses(PlayerSecond& ps);

// A mana value after a gain worked out in 32 bits: at most the maximum and what the
// record's 16-bit field holds.
short capped_mana(long long value, int mana_max);

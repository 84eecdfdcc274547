#pragma once
// What the per-player timer does for the slots' connections: it lets go of a connection
// that has not entered the game within five seconds (a peer that never logs in, or that
// stalls inside a frame, must not hold a slot for good), removes a player whose client
// has been silent for 45 seconds and a link-dead player whose grace time has run out
// (both saved and announced; the grace time counts down with the other cool-offs), and
// logs each player's lag.
// Each step that removes the player answers true: the rest of that slot's second is
// skipped.

// Seconds a connection may take to enter the game, and a client may stay silent.
constexpr int SECONDS_TO_ENTER = 5;
constexpr int SILENT_SECONDS = 45;
// The lag count is logged at each whole hundred tenths above this.
constexpr int LAG_LOGGED_ABOVE = 150;

// Tenth step, once the tenth is counted in the player's lag: a player lagging behind by
// 200, 300, ... tenths is logged.
void log_lag(int slot);

// The second's first steps. A connection not in the game counts its seconds and is let
// go (unsaved, unannounced) in its sixth, unless it is a new character waiting for his
// file to reach the disk; its second ends here either way.
bool drop_if_not_entered(int slot);
// A link-dead player whose grace time has run out leaves, saved and announced.
bool remove_if_link_dead(int slot);
// The client's silence and the time since the last move, one second more; a client
// silent for SILENT_SECONDS loses its player, saved and announced.
bool remove_if_silent(int slot);

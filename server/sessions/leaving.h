#pragma once
// Players leaving the game. Every way out (logging out, a lost connection, a ban, a
// refused login, the end of a link-dead wait, shutdown) ends in remove_player, which
// settles what the player leaves in the world, saves him when asked, frees the slot and
// tells the others.
#include "services/server_calls.h"  // Removal

// A connection that was closed by its peer or failed. A player in a fight stays in the
// world, link-dead, for a few seconds (the per-player timer removes him then); anyone
// else leaves at once.
void eject_player(int slot);

// The quit line "q": the player leaves as when his connection ends.
void quit_game(int slot);

// Removes the player of the slot (a free slot is left alone), saving the player file and
// telling the others as the departure says (neither for a character being deleted).
void remove_player(int slot, Removal how);

// Lets go of a connection that has not entered the game as remove_player does, but
// without its log line: what broke the connection was logged already, and peers that
// never log in must not be able to fill the log. A player in the game is removed as by
// remove_player(slot, Removal::quiet).
void drop_connection(int slot);

// The seconds a link-dead player stays in the world.
constexpr int LINK_DEAD_SECONDS = 10;

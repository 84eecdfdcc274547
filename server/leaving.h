#pragma once
// Players leaving the game: a connection that failed on its own, and the one removal every
// way out of the game ends in.
//
// PLACEHOLDERS (leaving_placeholders.cpp): the removal is not built yet. Until it is, it
// only does what must happen for the slot to be reused: the connection is closed, the
// slot freed and the record marked out of the game. Nothing is saved or announced.

// A connection that was closed by its peer or failed.
void eject_player(int slot);
// Removes the player of the slot (a free slot is left alone), saving the player file when
// `save` and telling the others when `announce`.
void remove_player(int slot, bool announce, bool save);

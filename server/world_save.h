#pragma once
// The world save: everything that does not save itself as it changes. It runs at second 5
// of every minute and at shutdown. The minute's save costs the main loop only the time to
// put the files' contents together: a thread of its own writes them (each replaced
// atomically, in the save's order), while the loop goes on.

// Saves the loaded levels' items (random levels only in a single-player game), the player
// merchants, every player in the game with his pet, the scripts' variables, the planted
// crops and the kegs, and returns when all is written. A part that cannot be written is
// logged and the rest is still saved; returns 0.
int save_world();

// The same save, its files written by the save's thread; a save still being written is
// finished first. Until it is written, every other file replaced or removed waits for it,
// so nothing the game writes later is overwritten by the save's older content.
void start_world_save();
// Waits until the save's thread has written everything it was given; logs what failed.
void finish_world_save();
// Logs, without waiting, the files the save's thread could not write so far.
void report_world_save_failures();
// Runs `write` with the files it writes captured, and hands them to the save's thread
// behind whatever it still has: a file the loop rewrites on a timer (the who's-online
// list) then does not hold the loop up while the disk is slow. What fails is logged as
// the save's files are.
void write_behind(void (*write)());

#pragma once
// Saving the game, in save points. A save point gathers, on the main loop, the content of
// every file that holds what players own and changed: the players in the game with their
// pets (always), the levels whose piles changed, the owned merchants, the kegs, the crops
// and the scripts' variables when they changed. The content waits in the store of waiting
// files (platform/state_store.h) with whatever waits there already (the files of players
// who left, of levels unloaded, goods sent to a player away), and the save's thread
// commits all of it as one batch (platform/batch_commit.h): whenever the server dies,
// every file is as one save point left it, so whatever a player's act moved between him
// and a world object is on disk on both sides or on neither.
//
// A save point comes with the minute's save, on the first pass after a file was handed
// to the store (a player leaving, a level unloading), and on the first pass after goods
// moved between the database and a player (social/goods_receipts.h), whose receipts the
// save point brings to disk with the files. While a level loaded in play still has item
// rows to be made ahead, a save point that would hand its file over waits for them, a few
// passes (SAVE_POINT_ROW_WAITS at most), instead of making them all. A batch that cannot be
// written changes nothing on disk; its files wait on (a player who left is held there,
// and comes back with what he left with), the players are told once that the game
// cannot save, the log says once why, and the save point is tried again every few
// seconds with the newest content.
#include <string>
#include <vector>

// Before any saved file is read at start-up: finishes the batch a killed server left
// half put in place (or drops one it had not begun to, or whose new content is partly gone
// while none of its files was replaced), removes the temporary files its writers left, and
// opens the store. False (logged) when the interrupted batch cannot be finished: the files
// may then not be as one save point left them.
bool start_saving();

// The minute's save: a save point at once, or as soon as the save's thread is free.
void start_world_save();
// Once per pass: takes the answer of the save's thread (logs and tells what failed) and
// makes the next save point when one is due.
void run_saves();
// A save point, waited for (tests, benchmarks): 0 when everything is on disk, 1 when not.
int save_world();
// Only what waits in the store, handed to the save's thread now (a new character's file,
// which must be on disk before he is in play), or behind the batch on its way: the loop
// does not wait for the disk. The file is on disk once the store no longer holds it
// (platform::state_file_in_store); a batch that fails is tried again as any other.
void commit_waiting_saves_soon();
// Waits until the save's thread has done what it was given, and takes its answer.
void finish_world_save();
// At the stop: save points until everything is on disk or `seconds` have passed, each
// after reading again the item files of levels that could not be read (piles changed on
// such a level cannot be saved before it is). The paths of the files not saved (none when
// everything is).
std::vector<std::string> save_before_exit(int seconds);

// The log line of a player's leaving, written once the file he left with (waiting in the
// store) is on disk: until then the server holds him, and the line says he is gone for
// good. At once when the store is closed. It is a record the staff keep (log_record).
void log_when_saved(const std::string& path, const std::string& line);

// Runs `write` with the files it writes captured, and hands them to the save's thread
// behind whatever it still has: a file the loop rewrites on a timer (the who's-online
// list) then does not hold the loop up while the disk is slow. A file that cannot be
// written is logged once with the cause (once more for another cause), its failed attempts
// counted until one succeeds, which is logged with the count, as the save points' failures.
void write_behind(void (*write)());

// The seconds between save points that failed, and the stop's default for how long it
// tries (the setting "stop_save_seconds" of server.cfg).
constexpr int SAVE_RETRY_SECONDS = 5;
// How many passes at most a due save point waits for the item rows of levels loaded in
// play to be made ahead (about two seconds of the loop).
constexpr int SAVE_POINT_ROW_WAITS = 200;
constexpr int STOP_SAVE_SECONDS = 30;
// What the players in the game are told, once, when the game cannot save.
inline constexpr const char* CANNOT_SAVE_MESSAGE = "The game cannot save at the moment; it keeps trying.";

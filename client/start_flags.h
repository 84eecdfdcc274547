#pragma once
// The flags that gate and end play. Input is read only while in_game, level_ready,
// data_ready and inventory_synced all hold; each play cycle starts with every flag clear,
// so nothing of one connection reaches the next.
extern bool in_game;           // the first level entry after connecting has happened
extern bool level_ready;       // the level (or the reloaded data) is ready to play
extern bool data_ready;        // the shared data files have been checked
extern bool inventory_synced;  // no inventory synchronisation is running
extern bool bank_synced;       // the bank contents arrived since connecting

// quit_flag ends the main loop of the current play cycle; exit_flag, set with it by the
// window's close button or a stop signal, then ends the program instead of starting a new
// cycle.
extern bool quit_flag;
extern bool exit_flag;
// The close button acts only while this is set: from the first intro on.
extern bool close_allowed;

// The window's close button: the handler the display calls (on any thread) only notes
// the press; poll_close_button, called by every loop of the main thread, acts on it: with
// close_allowed it sets quit_flag and exit_flag and, while connected (intro state 2),
// sends "q" and prints "Quit and exit!". True when a press was handled.
void note_close_button();
bool poll_close_button();
// SIGTERM and SIGINT (Ctrl-C) end the client as the close button does, whether or not the
// button may act now: the handler notes the signal and stops the connection's reading (a
// blocking receive ends at once), and the next poll_close_button acts on it, so the program
// leaves its loops and cleans up as after any other end. Every loop of the main thread polls.
void install_stop_signal();
// Holds the stop signals back while the graphics library starts: the threads it starts keep
// them held (so the main thread takes them), and a signal that comes meanwhile waits for
// install_stop_signal instead of meeting the library's own handler (stop_pending sees it
// waiting, so that a message box of the start-up closes for it).
void hold_stop_signal();
// A stop signal has come: the program is on its way out.
bool stop_requested();
// The program is to end: a stop signal came (or waits while the signals are held) or the
// close button was pressed (once it may act), acted on yet or not. The main thread's waits on the server (a connect, a blocking
// receive) give up once it holds.
bool stop_pending();

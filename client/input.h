#pragma once
// The player's input in play: the key map, the normal mode's keys, mouse and modifiers,
// and the requests they send.

// Reads dat/keymap.cfg (the defaults without it).
void load_keymap();
// One pass of input while play is possible: the continuous controls, at most one key
// (or a click turned into one) for the normal mode or the current interface mode.
void handle_input();
// The queued spell and the repeat modes, after the key.
void run_queued_actions();
// The statistics report ("x" line), every ten seconds in game.
void send_stats_report();
// Looks at (mode 0) or activates (mode 2) a cell.
void request_look(int x, int y, int mode);
// Keeps the current target when it is still in view (or a party member near by), else
// picks a new one.
void confirm_target();
// Opens the whole-level map view.
void view_map();

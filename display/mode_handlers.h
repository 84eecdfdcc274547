#pragma once
// The key handlers of the interface modes, by the group of modes each serves. The
// dispatcher (do_non_normal_mode) picks one by gc_interface_mode; each reads the key of the
// pass from input_state and the mode it serves from its argument.

// The modes that ask for a direction or a plain answer: USEDIR, TALK, GET, GETONE, LOOK,
// ACTIVATE, SEARCH, OPEN, EXIT_MOUNT, FIRE, QUIT (direction_modes.cpp).
void direction_mode_key(int mode);
// The count and the direction of a drop: DROPALL2, DROP2, DROPALL3 (drop_modes.cpp).
void drop_mode_key(int mode);

// Choosing an item in the side-panel list: USE, FORCEUSEDIR, READY, DROPALL, VIEW_INV,
// VIEW_BANK.
void item_choice_mode_key(int mode);
// The trade lists: BUY, SELL, GETLIST.
void trade_mode_key(int mode);
// Making, level-up, abilities and spells: MAKE, MAKE_CHOOSE_MAT, LEVEL_UP, ABILITY,
// CASTDIR, CAST, BIND_KEY.
void make_spell_mode_key(int mode);
// Its MAKE, MAKE_CHOOSE_MAT and LEVEL_UP (make_levelup_modes.cpp).
void make_level_up_mode_key(int mode);
// The typed line: CHAT, NPCTALK.
void chat_mode_key(int mode);
// The main menu's pages: MENU, KEYS, OPTIONS, VOLUME, RESOLUTION, BOXCOLOURS (called on
// every pass, with no key when none came).
void menu_mode_key(int mode);
// The full views: HELP, BOOK, MAP.
void viewer_mode_key(int mode);

// The common ending of a mode's action: back to NORMAL, the action gate closed and its
// time stamped, so the next action waits its delay.
void end_action();

// Drops every item marked in the multi-drop list on a cell, in one line ("You can't drop a
// readied item!" for each refused), and empties the list.
void drop_marked_items(int x, int y);

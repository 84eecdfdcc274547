#pragma once
// The dungeon masters' password (dm_passwd of server.cfg), which makes whoever types it a
// dungeon master: at login and with "setdm". Wrong tries are bounded per account and per
// address (player_log_budget.h), so that it cannot be guessed in a loop, and each is
// logged; the word itself is never logged.
//
// No password that stands in the repository opens the staff's rights: the bundled setting
// is empty, and the server makes a password of its own for its run folder at its first
// start (keep_dm_password). A password the game once published is never taken.
#include <string>

enum class DmPasswordTry {
  none_set,  // the server has no password: no word makes a dungeon master, nothing counted
  right,
  wrong,    // counted and logged
  refused,  // the tries of the minute are spent: not compared at all
};

// At start, once the settings are read: a dm_passwd that is empty, or holds a password the
// game once published, is replaced by one made at random and written into server.cfg, the
// file kept readable by its owner alone (as with any password it holds). Without the
// setting no password makes a dungeon master. Logs what it did, never the word; a
// password that could not be made or kept leaves none set.
void keep_dm_password();

// The word is the server's password, compared in a constant time; nothing counted (for a
// check that is no try of a player's).
bool is_dm_password(const std::string& typed);

// The player in slot `id` tries the word as the password.
DmPasswordTry try_dm_password(int id, const std::string& typed);

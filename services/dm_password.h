#pragma once
// The dungeon masters' password (dm_passwd of server.cfg), which makes whoever types it a
// dungeon master: at login and with "setdm". Wrong tries are bounded per account and per
// address (player_log_budget.h), so that it cannot be guessed in a loop, and each is
// logged; the word itself is never logged.
#include <string>

enum class DmPasswordTry {
  none_set,  // the server has no password: no word makes a dungeon master, nothing counted
  right,
  wrong,    // counted and logged
  refused,  // the tries of the minute are spent: not compared at all
};

// The word is the server's password, compared in a constant time; nothing counted (for a
// check that is no try of a player's).
bool is_dm_password(const std::string& typed);

// The player in slot `id` tries the word as the password.
DmPasswordTry try_dm_password(int id, const std::string& typed);

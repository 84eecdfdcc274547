#pragma once
// What the rules and the player actions ask of the server core above them: taking a
// player out of the game (every way out ends in the sessions' remove_player) and handing
// a request line to the dispatcher as though the player had sent it (a portal's level
// change goes the way the client's own request goes), and what the staff's commands ask
// of it: banning a player and reloading the scripts. The server core installs them
// (server/server_seams.h); until it has, each answers its neutral default: nothing is done.
#include <string>

#include "common/flag_set.h"

// How a player is removed from the game: whether the others are told, whether his file is saved.
// A refused or dropped connection leaves quietly and unsaved; one who quits or is removed
// by the server is announced and saved.
enum class Removal : unsigned char { quiet = 0, announced = 1, saved = 2 };
constexpr bool is_flag_set(Removal) { return true; }

// The dispatcher's answers to a line (process_packet).
constexpr int LINE_HANDLED = 0;
// Refused as empty, too long or from nobody in the game, or a level change refused for a
// reason that ends the line's handling.
constexpr int LINE_STOPPED = 1;

struct ServerCalls {
  // Removes the player of the slot, as the departure says.
  void (*remove_player)(int slot, Removal how) = [](int, Removal) {};
  // The dispatcher's answer to the line (LINE_HANDLED, LINE_STOPPED); `trusted` lines pass
  // the checks that only a client's own requests need.
  int (*process_packet)(int id, const std::string& line, bool trusted) = [](int, const std::string&, bool) {
    return LINE_HANDLED;
  };
  // Bans the player of the slot (sessions/bans.h): removed, saved, his ban line written,
  // logged and the others told.
  void (*ban_player)(int slot, const std::string& banned_by, const std::string& reason) =
      [](int, const std::string&, const std::string&) {};
  // Loads every script file again into the running script state; the number of files
  // that failed.
  int (*load_scripts)() = [] { return 0; };
};

inline constinit ServerCalls server_calls;

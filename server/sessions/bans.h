#pragma once
// The ban file: the value of the server key `ban_file_path` (a folder prefix ending in a
// separator) followed by "banned.txt", or "banned.txt" in the working folder. One ban a
// line, fields separated by tabs: the start of an address, an account name, a machine
// identification, the date of the entry and the reason; empty lines and lines beginning
// with '#' are skipped. The server checks it at every login (reading it again only when it
// changed on disk) and appends to it when it bans a player and when a banned player comes
// back with a new address or machine.
//
// The server listens on the loopback address, where every player has the same address:
// a loopback address (127.0.0.0/8, ::1) is never banned, neither by a line of the file
// nor by a line the server writes, which leaves such an address field empty.
#include <string>
#include <string_view>

std::string ban_file_path();

// A ban line's three identifiers and whether the server added it by itself (its reason
// says so); the date is not read. A line without a tab is an address prefix alone.
struct BanLine {
  std::string address_prefix;
  std::string account;
  std::string machine_id;
  bool automatic = false;
};
// False for a line that is skipped (empty, or a comment).
bool parse_ban_line(std::string_view line, BanLine& out);

// Which identifiers of a player a ban line matches. An empty field matches nothing; the
// address never matches a loopback address; the account compares exactly; the machine
// compares ignoring capitals and only for a machine identification that names a machine
// at all (has_machine_id).
struct BanMatch {
  bool address = false;
  bool account = false;
  bool machine = false;
};
BanMatch match_ban_line(const BanLine& line, const std::string& account, const std::string& address,
                        const std::string& machine_id);

// A client that cannot tell its machine sends "0" (or a text that is no number); such an
// identification names no machine.
bool has_machine_id(const std::string& machine_id);

// Whether any line bans the account, the address or the machine. A banned account seen
// with an address or machine not yet banned, or a banned address or machine seen with an
// account not yet banned, adds a line that bans the newcomer too, unless a line of the file
// already bans that account with that machine or address, or the account already has
// MAX_AUTOMATIC_BAN_LINES lines of the server's own (a client that sends a new machine
// at every login must not grow the file without end). A missing file bans nobody.
constexpr int MAX_AUTOMATIC_BAN_LINES = 8;
bool is_banned(const std::string& account, const std::string& address, const std::string& machine_id);

// Appends "address\taccount\tmachine\tdate\treason" (the address left empty when it is a
// loopback address); nothing when the file cannot be opened for appending.
void add_ban_entry(const std::string& account, const std::string& address, const std::string& machine_id,
                   const std::string& reason);

// Bans a player who is in the game: removes him (announced, saved), writes his ban line,
// logs it and, unless the autobanner did it, tells everyone else in the game.
void ban_player(int slot, const std::string& banned_by, const std::string& reason);

#pragma once
// Accounts and their characters. Two text files in the server's "etc" folder:
// - the password file (or the file the server key `passwd_file` names), "note:account:
//   password" a line (further fields ignored), maintained outside the server, which only
//   reads it; the password is plain or a crypt(3) hash (passwords.h);
// - "accounts.txt", "account:character" a line, which links characters to accounts; the
//   server adds a line for every new character.
// In a single-player game no password is checked.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/accounts_file.h"

// The password file in force.
std::string password_file_path();

// A line of the password file: at least three ':'-separated fields, of which the second
// (the account) and the third (the password) count; the first is free for a note or a
// number. False for any other line, and for one with an empty account.
struct PasswordEntry {
  std::string account;
  std::string password;
};
bool parse_password_line(std::string_view line, PasswordEntry& out);

// What check_password answers.
constexpr int PASSWORD_OK = 0;
constexpr int PASSWORD_WRONG = 1;       // or there is no password file
constexpr int CHARACTER_NOT_LINKED = 2;  // or there is no accounts file
constexpr int FILES_UNREADABLE = 3;      // either file is there but cannot be read (logged)

// Whether a login with this account, password and character may go on. A login that is
// exempt from the link check (a dungeon master of the staff list) needs only the password.
int check_password(const std::string& account, const std::string& password, const std::string& character,
                   bool link_exempt);

// A new character may not take this name: it is not a valid player name (letters and
// digits only, of a bounded length), another account has a character of that name
// (capitals ignored), a player file of that name exists, or the name owns something in
// the world (social/owned_names.h) and the accounts file does not link it to this account.
bool is_name_taken(const std::string& account, const std::string& name);
// The same, against the accounts file's links already read (none: the file is not there).
bool is_name_taken(const std::string& account, const std::string& name,
                   const std::optional<std::vector<AccountLink>>& links);

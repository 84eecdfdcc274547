#pragma once
// Accounts and their characters. Two text files in the server's "etc" folder:
// - the password file (or the file the server key `passwd_file` names), "note:account:
//   password" a line (further fields ignored), maintained outside the server, which only
//   reads it; the password is plain or a crypt(3) hash (passwords.h);
// - "accounts.txt", "account:character" a line, which links characters to accounts; the
//   server adds a line for every new character.
// In a single-player game no password is checked.
#include <string>
#include <string_view>

// The password file in force and the accounts file.
std::string password_file_path();
std::string accounts_file_path();

// A line of the password file: at least three ':'-separated fields, of which the second
// (the account) and the third (the password) count; the first is free for a note or a
// number. False for any other line, and for one with an empty account.
struct PasswordEntry {
  std::string account;
  std::string password;
};
bool parse_password_line(std::string_view line, PasswordEntry& out);

// A line of the accounts file: account and character, the fields before and after the
// first ':' (further fields ignored). False for a line without ':' or with either name
// empty: such a line links nobody, so it cannot hide a real link of the character.
struct AccountLink {
  std::string account;
  std::string character;
};
bool parse_account_line(std::string_view line, AccountLink& out);

// What check_password answers.
constexpr int PASSWORD_OK = 0;
constexpr int PASSWORD_WRONG = 1;       // or the password file cannot be read
constexpr int CHARACTER_NOT_LINKED = 2;  // or the accounts file cannot be read

// Whether a login with this account, password and character may go on. A login that is
// exempt from the link check (a dungeon master of the staff list) needs only the password.
int check_password(const std::string& account, const std::string& password, const std::string& character,
                   bool link_exempt);

// A new character may not take this name: it is not a valid player name (letters and
// digits only, of a bounded length), another account has a character of that name
// (capitals ignored), or a player file of that name exists.
bool is_name_taken(const std::string& account, const std::string& name);

// Links the character to the account: 0 when linked now or already, 1 when the accounts
// file cannot be written.
int add_account_character(const std::string& character, const std::string& account);

// The account of the first line that names exactly this character; "" when none.
std::string account_of_character(const std::string& character);

// Removes the line that links exactly this character to this account. The file is
// replaced as a whole; one that cannot be read or written is left as it was.
void remove_from_accounts_file(const std::string& account, const std::string& character);

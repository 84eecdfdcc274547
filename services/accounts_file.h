#pragma once
// The accounts file, "accounts.txt" in the server's "etc" folder: "account:character" a
// line, linking characters to accounts. The sessions add a line for every new character;
// the rest of the game asks it whose a character is.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The accounts file's path.
std::string accounts_file_path();

// A line of the accounts file: account and character, the fields before and after the
// first ':' (further fields ignored). False for a line without ':' or with either name
// empty: such a line links nobody, so it cannot hide a real link of the character.
struct AccountLink {
  std::string account;
  std::string character;
};
bool parse_account_line(std::string_view line, AccountLink& out);

// Every well-formed line of the accounts file, in file order; nothing when it cannot be read.
std::optional<std::vector<AccountLink>> read_account_links();
// Whether one of the links joins exactly this account and this character.
bool is_linked(const std::vector<AccountLink>& links, const std::string& account, const std::string& character);

// Links the character to the account: 0 when linked now or already, 1 when the accounts
// file cannot be written.
int add_account_character(const std::string& character, const std::string& account);

// The account of the first line that names exactly this character; "" when none.
std::string account_of_character(const std::string& character);

// Removes the line that links exactly this character to this account. The file is
// replaced as a whole; one that cannot be read or written is left as it was.
void remove_from_accounts_file(const std::string& account, const std::string& character);

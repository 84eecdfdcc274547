#pragma once
// The accounts file, "accounts.txt" in the server's "etc" folder: "account:character" a
// line, linking characters to accounts. The sessions add a line for every new character;
// the rest of the game asks it whose a character is. The server rewrites it through the
// store of waiting files (platform/state_store.h): a new link reaches the disk in the same
// save as the new character's file, and is read there first until it has.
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

// Every well-formed line of the accounts file, in file order; nothing when it cannot be
// read, with the system's error number in `error` when given (ENOENT: there is no accounts
// file, which links nobody).
std::optional<std::vector<AccountLink>> read_account_links(int* error = nullptr);
// Whether one of the links joins exactly this account and this character.
bool is_linked(const std::vector<AccountLink>& links, const std::string& account, const std::string& character);

// Links the character to the account: the file's newest content with the link's line
// added goes to the store (written at once while the store is closed). 0 when linked now or
// already; 1 when the file cannot be read (any other error than a missing file: its links
// would be lost) or written, logged with the file and the cause.
int add_account_character(const std::string& character, const std::string& account);
// How many of the links are the account's.
int count_account_characters(const std::vector<AccountLink>& links, const std::string& account);

// The account of the first line that names exactly this character; "" when none.
std::string account_of_character(const std::string& character);

// Removes the line that links exactly this character to this account. The file is
// replaced as a whole, through the store. False when it cannot be read (any other error
// than a missing file, which links nobody) or written: then it is left as it was, and the
// log says which file and why.
bool remove_from_accounts_file(const std::string& account, const std::string& character);

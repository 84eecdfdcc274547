// Arbitrary text as the password file, the accounts file and the ban file, read by the
// login's checks. Nothing may crash or trip a sanitizer, a check answers one of its
// results, the ban check only ever adds whole lines, and a link the accounts file gains
// is found again. Hashed password fields are left out ('$' is replaced): how long the
// system's crypt takes for a field of the file's maintainer is not the reader's concern.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "server/sessions/accounts.h"
#include "server/sessions/bans.h"

namespace {

std::string first_line(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

std::string read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '$') c = '_';
  fuzz::InTempFolder in_temp;
  fuzz::write_file("etc/passwd.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  fuzz::write_file("etc/accounts.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  fuzz::write_file("banned.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());

  // Names taken from the text itself, so that lines of it match now and then.
  PasswordEntry entry;
  AccountLink link;
  const std::string line = first_line(text);
  const std::string account = parse_password_line(line, entry) ? entry.account : "anna";
  const std::string password = parse_password_line(line, entry) ? entry.password : "secret";
  const std::string character = parse_account_line(line, link) ? link.character : "Annabel";
  const int rc = check_password(account, password, character, false);
  // The files are there and readable: none is told unreadable.
  if (rc != PASSWORD_OK && rc != PASSWORD_WRONG && rc != CHARACTER_NOT_LINKED) std::abort();
  is_name_taken(account, character);
  account_of_character(character);

  BanLine ban;
  if (parse_ban_line(line, ban)) match_ban_line(ban, account, "10.0.0.1", "1A2B");
  is_banned(account, "10.0.0.1", "1A2B");
  is_banned(account, "127.0.0.1", "1A2B");
  const std::string bans = read_all("banned.txt");
  if (bans.size() < text.size() || bans.compare(0, text.size(), text) != 0) std::abort();
  if (bans.size() > text.size() && bans.back() != '\n') std::abort();

  // A link rewrites the file through a synced temporary, and so does its removal: slow, so
  // only now and then.
  if (size % 8 == 0) {
    if (add_account_character("Newcomer", "anna") == 0 && account_of_character("Newcomer").empty()) std::abort();
    remove_from_accounts_file("anna", "Newcomer");
    const bool still_linked = read_all("etc/accounts.txt").find("\nanna:Newcomer\n") != std::string::npos;
    if (account_of_character("Newcomer") == "anna" && still_linked) std::abort();
  }
  return 0;
}

#include "server/sessions/accounts.h"

#include <optional>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"
#include "server/sessions/append_line.h"
#include "server/sessions/passwords.h"
#include "server/server_flags.h"
#include "world/creatures/player_file.h"

namespace {

constexpr size_t PASSWORD_FIELDS = 3;

std::optional<std::vector<std::string>> read_lines(const std::string& path) { return platform::read_text_lines(path); }

std::optional<std::vector<AccountLink>> read_account_links() {
  std::optional<std::vector<std::string>> lines = read_lines(accounts_file_path());
  if (!lines) return std::nullopt;
  std::vector<AccountLink> links;
  AccountLink link;
  for (const std::string& line : *lines)
    if (parse_account_line(line, link)) links.push_back(link);
  return links;
}

bool is_linked(const std::vector<AccountLink>& links, const std::string& account, const std::string& character) {
  for (const AccountLink& link : links)
    if (link.account == account && link.character == character) return true;
  return false;
}

// The password file has a line for the account whose password matches. Every line of the
// account is compared, so a second line for it counts as well.
bool password_found(const std::vector<std::string>& lines, const std::string& account, const std::string& password) {
  bool found = false;
  PasswordEntry entry;
  for (const std::string& line : lines)
    if (parse_password_line(line, entry) && entry.account == account && password_matches(entry.password, password))
      found = true;
  return found;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string password_file_path() {
  const std::string configured = server_config.get("passwd_file");
  return configured.empty() ? get_server_dir_path("etc", "passwd.txt") : configured;
}

std::string accounts_file_path() { return get_server_dir_path("etc", "accounts.txt"); }

bool parse_password_line(std::string_view line, PasswordEntry& out) {
  std::vector<std::string> fields;
  split(line, ":", fields);
  if (fields.size() < PASSWORD_FIELDS) return false;
  // Field 0 is the maintainer's own (a number, a note); the account and its password follow.
  out.account = std::move(fields[1]);
  out.password = std::move(fields[2]);
  // A login always names its account: a line without one could only ever match by mistake.
  return !out.account.empty();
}

bool parse_account_line(std::string_view line, AccountLink& out) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  out.account = std::string(line.substr(0, colon));
  std::string_view rest = line.substr(colon + 1);
  out.character = std::string(rest.substr(0, rest.find(':')));
  return !out.account.empty() && !out.character.empty();
}

int check_password(const std::string& account, const std::string& password, const std::string& character,
                   bool link_exempt) {
  TraceScope ts("chk passwd");
  if (is_single_player()) return PASSWORD_OK;
  std::optional<std::vector<std::string>> passwords = read_lines(password_file_path());
  if (!passwords) {
    ts.log("couldn't open passwd file");
    return PASSWORD_WRONG;
  }
  if (!password_found(*passwords, account, password)) return PASSWORD_WRONG;
  std::optional<std::vector<AccountLink>> links = read_account_links();
  if (!links) {
    ts.log("couldn't open accounts file");
    return CHARACTER_NOT_LINKED;
  }
  return link_exempt || is_linked(*links, account, character) ? PASSWORD_OK : CHARACTER_NOT_LINKED;
}

bool is_name_taken(const std::string& account, const std::string& name) {
  if (!is_valid_player_name(name)) return true;
  if (std::optional<std::vector<AccountLink>> links = read_account_links()) {
    const std::string wanted = to_upper(name);
    for (const AccountLink& link : *links)
      if (link.account != account && to_upper(link.character) == wanted) return true;
  }
  // Player files are found ignoring capitals, so an existing character can never be made
  // again, not even by its own account.
  return platform::file_exists(player_file_path(get_server_dir_path("splayers", ""), name));
}

int add_account_character(const std::string& character, const std::string& account) {
  if (std::optional<std::vector<AccountLink>> links = read_account_links())
    if (is_linked(*links, account, character)) return 0;
  const std::string path = accounts_file_path();
  platform::make_directories(folder_of(path));
  return append_line(path, account + ":" + character) ? 0 : 1;
}

std::string account_of_character(const std::string& character) {
  if (std::optional<std::vector<AccountLink>> links = read_account_links())
    for (const AccountLink& link : *links)
      if (link.character == character) return link.account;
  return "";
}

void remove_from_accounts_file(const std::string& account, const std::string& character) {
  const std::string path = accounts_file_path();
  std::optional<std::vector<std::string>> lines = read_lines(path);
  if (!lines) return;
  const std::string unwanted = account + ":" + character;
  std::string kept;
  for (const std::string& line : *lines)
    if (trim2(line) != unwanted) kept += line + "\n";
  // One rename replaces the file: a crash leaves the old list or the new one, never none.
  if (!platform::write_file_atomically(path, kept)) writelog("couldn't rewrite %s", path.c_str());
}

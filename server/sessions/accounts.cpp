#include "server/sessions/accounts.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/state_store.h"
#include "platform/textfile.h"
#include "server/sessions/passwords.h"
#include "services/published_passwords.h"
#include "services/server_flags.h"
#include "social/owned_names.h"
#include "world/creatures/player_file.h"

namespace {

constexpr size_t PASSWORD_FIELDS = 3;

// A file the login needs that is there but cannot be read now (a full table of open
// files, a failing disk): the log says which and why, and nobody is told a wrong password
// or a character that is not his.
int unreadable(const std::string& path, int error) {
  writelog("the login cannot read %s (%s)", path.c_str(), std::strerror(error));
  return FILES_UNREADABLE;
}

// The password file has a line for the account whose password matches. Every line of the
// account is compared, so a second line for it counts as well. A password the game once
// published opens no account, whatever a run folder's file still holds.
bool password_found(const std::vector<std::string>& lines, const std::string& account, const std::string& password) {
  if (is_published_password(password)) return false;
  bool found = false;
  PasswordEntry entry;
  for (const std::string& line : lines)
    if (parse_password_line(line, entry) && entry.account == account && password_matches(entry.password, password))
      found = true;
  return found;
}

}  // namespace

std::string password_file_path() {
  const std::string configured = server_config.get("passwd_file");
  return configured.empty() ? get_server_dir_path("etc", "passwd.txt") : configured;
}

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

int check_password(const std::string& account, const std::string& password, const std::string& character,
                   bool link_exempt) {
  TraceScope ts("chk passwd");
  if (is_single_player()) return PASSWORD_OK;
  int error = 0;
  std::optional<std::vector<std::string>> passwords = platform::read_text_lines(password_file_path(), &error);
  if (!passwords) {
    if (error != ENOENT) return unreadable(password_file_path(), error);
    ts.log("couldn't open passwd file");
    return PASSWORD_WRONG;
  }
  if (!password_found(*passwords, account, password)) return PASSWORD_WRONG;
  std::optional<std::vector<AccountLink>> links = read_account_links(&error);
  if (!links) {
    if (error != ENOENT) return unreadable(accounts_file_path(), error);
    ts.log("couldn't open accounts file");
    return CHARACTER_NOT_LINKED;
  }
  return link_exempt || is_linked(*links, account, character) ? PASSWORD_OK : CHARACTER_NOT_LINKED;
}

bool is_name_taken(const std::string& account, const std::string& name) {
  return is_name_taken(account, name, read_account_links());
}

bool is_name_taken(const std::string& account, const std::string& name,
                   const std::optional<std::vector<AccountLink>>& links) {
  if (!is_valid_player_name(name)) return true;
  bool linked_here = false;
  if (links) {
    const std::string wanted = to_upper(name);
    for (const AccountLink& link : *links) {
      if (to_upper(link.character) != wanted) continue;
      if (link.account != account) return true;
      linked_here = true;
    }
  }
  // Player files are found ignoring capitals, so an existing character can never be made
  // again, not even by its own account. A name that owns something in the world without a
  // character of it (deleted, or never made) is made only by the account linked to it:
  // anybody else would take what it owns.
  return platform::state_file_exists(player_file_path(get_server_dir_path("splayers", ""), name)) ||
         (!linked_here && name_owns_something(name));
}

#include "services/accounts_file.h"

#include <cerrno>
#include <cstring>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "world/levels/text_lines.h"

namespace {

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The file's newest content: a link that waits to be written with its character's file
// counts as it will once it is on disk. Nothing when it cannot be read; a missing file
// reads as empty unless `missing_is_empty` is false.
std::optional<std::string> read_accounts_text(int* error, bool missing_is_empty) {
  int cause = 0;
  std::optional<std::string> text = platform::read_state_file(accounts_file_path(), &cause);
  if (!text && cause == ENOENT && missing_is_empty) text.emplace();
  if (error) *error = text ? 0 : cause;
  return text;
}

std::vector<AccountLink> links_in(std::string_view text) {
  std::vector<AccountLink> links;
  AccountLink link;
  for (std::string_view line : split_text_lines(text))
    if (parse_account_line(line, link)) links.push_back(link);
  return links;
}

}  // namespace

std::string accounts_file_path() { return get_server_dir_path("etc", "accounts.txt"); }

bool parse_account_line(std::string_view line, AccountLink& out) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  out.account = std::string(line.substr(0, colon));
  std::string_view rest = line.substr(colon + 1);
  out.character = std::string(rest.substr(0, rest.find(':')));
  return !out.account.empty() && !out.character.empty();
}

std::optional<std::vector<AccountLink>> read_account_links(int* error) {
  const std::optional<std::string> text = read_accounts_text(error, false);
  if (!text) return std::nullopt;
  return links_in(*text);
}

bool is_linked(const std::vector<AccountLink>& links, const std::string& account, const std::string& character) {
  for (const AccountLink& link : links)
    if (link.account == account && link.character == character) return true;
  return false;
}

int add_account_character(const std::string& character, const std::string& account) {
  const std::string path = accounts_file_path();
  int error = 0;
  std::optional<std::string> text = read_accounts_text(&error, true);
  // Without the links it holds the file cannot be written again: they would be lost.
  if (!text) {
    writelog("cannot link %s to %s: %s cannot be read (%s)", character.c_str(), account.c_str(), path.c_str(),
             std::strerror(error));
    return 1;
  }
  if (is_linked(links_in(*text), account, character)) return 0;
  // What the file's keepers wrote stays as it was, a last line without its end ended.
  if (!text->empty() && text->back() != '\n') *text += '\n';
  *text += account + ":" + character + "\n";
  platform::make_directories(folder_of(path));
  if (!platform::save_state_file(path, std::move(*text))) {
    writelog("cannot link %s to %s: %s cannot be written", character.c_str(), account.c_str(), path.c_str());
    return 1;
  }
  return 0;
}

int count_account_characters(const std::vector<AccountLink>& links, const std::string& account) {
  int n = 0;
  for (const AccountLink& link : links)
    if (link.account == account) ++n;
  return n;
}

std::string account_of_character(const std::string& character) {
  if (std::optional<std::vector<AccountLink>> links = read_account_links())
    for (const AccountLink& link : *links)
      if (link.character == character) return link.account;
  return "";
}

bool remove_from_accounts_file(const std::string& account, const std::string& character) {
  const std::string path = accounts_file_path();
  int error = 0;
  std::optional<std::string> text = read_accounts_text(&error, false);
  if (!text) {
    if (error == ENOENT) return true;
    writelog("cannot unlink %s from %s: %s cannot be read (%s)", character.c_str(), account.c_str(), path.c_str(),
             std::strerror(error));
    return false;
  }
  const std::string unwanted = account + ":" + character;
  std::string kept;
  for (std::string_view line : split_text_lines(*text))
    if (trim2(line) != unwanted) kept.append(line).append("\n");
  // The file is replaced as a whole, with whatever else the save point holds (the
  // character's file going): a crash leaves the old list or the new one, never none.
  if (!platform::save_state_file(path, std::move(kept))) {
    writelog("cannot unlink %s from %s: %s cannot be written", character.c_str(), account.c_str(), path.c_str());
    return false;
  }
  return true;
}

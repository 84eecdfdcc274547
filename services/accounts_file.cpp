#include "services/accounts_file.h"

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"
#include "services/append_line.h"

namespace {

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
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

std::optional<std::vector<AccountLink>> read_account_links() {
  std::optional<std::vector<std::string>> lines = platform::read_text_lines(accounts_file_path());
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
  std::optional<std::vector<std::string>> lines = platform::read_text_lines(path);
  if (!lines) return;
  const std::string unwanted = account + ":" + character;
  std::string kept;
  for (const std::string& line : *lines)
    if (trim2(line) != unwanted) kept += line + "\n";
  // One rename replaces the file: a crash leaves the old list or the new one, never none.
  if (!platform::write_file_atomically(path, kept)) writelog("couldn't rewrite %s", path.c_str());
}

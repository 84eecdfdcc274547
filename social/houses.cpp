// The list of accounts that own a house.
#include "social/houses.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"

namespace {

std::string houses_path() { return get_server_dir_path("etc", "houses.txt"); }

}  // namespace

bool has_house(const std::string& account) {
  const std::optional<std::vector<std::string>> lines = platform::read_text_lines(houses_path());
  if (!lines) return false;
  for (const std::string& line : *lines)
    if (trim2(line) == account) return true;
  return false;
}

void add_house_to_file(const std::string& account) {
  if (account.empty() || account.find_first_of("\r\n") != std::string::npos) {
    writelog("house not added for the account [%s]: not a name", strip_control_bytes(account).c_str());
    return;
  }
  if (has_house(account)) return;
  const std::string path = houses_path();
  std::string content = platform::read_binary_file(path).value_or("");
  // The new name goes on a line of its own even when the last line has no line end.
  if (!content.empty() && content.back() != '\n') content += '\n';
  content += account + "\n";
  platform::make_directories(std::filesystem::path(path).parent_path().string());
  if (!platform::write_file_atomically(path, content)) writelog("couldn't write %s", path.c_str());
}

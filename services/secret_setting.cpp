/*
 * Makes sure a configuration setting holds a password in a file closed to group and others,
 * rewriting the file only when one of the two does not hold yet.
 */
#include "services/secret_setting.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "common/config.h"
#include "platform/secure_random.h"

namespace {

namespace fs = std::filesystem;

bool owners_only(const std::string& file) {
  std::error_code ec;
  const fs::perms mode = fs::status(file, ec).permissions();
  // A status that cannot be read counts as not private, which leads to a rewrite. Mode 0600
  // passes, 0640 does not.
  return !ec && (mode & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none;
}

}  // namespace

bool keep_secret_setting(const char* key, std::string& reason) {
  // The file holds a password from now on: every rewrite keeps it the owner's.
  server_config.private_file = true;
  std::string password = server_config.get(key);
  const std::string& file = server_config.get_file_name();
  if (!password.empty() && owners_only(file)) return true;
  if (password.empty()) {
    const std::optional<std::string> made = platform::random_hex(MADE_PASSWORD_BYTES);
    if (!made) {
      reason = "no password could be made";
      return false;
    }
    password = *made;
  }
  // An existing password also comes here, unchanged, when the file's permissions are too wide.
  if (!server_config.store_in_file(key, password)) {
    reason = "its password could not be stored in " + file;
    return false;
  }
  return true;
}

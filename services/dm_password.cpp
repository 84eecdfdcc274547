#include "services/dm_password.h"

#include <algorithm>
#include <iterator>

#include "common/config.h"
#include "common/log.h"
#include "common/same_secret.h"
#include "services/player_log_budget.h"
#include "services/secret_setting.h"

namespace {

constexpr const char* SETTING = "dm_passwd";

// The passwords the game's bundled settings once held: every run folder made from them
// knew them, so they open nothing.
constexpr const char* PUBLISHED_PASSWORDS[] = {"demo-dm-3f7Qa9Lw"};

bool was_published(const std::string& word) {
  return std::any_of(std::begin(PUBLISHED_PASSWORDS), std::end(PUBLISHED_PASSWORDS),
                     [&](const char* published) { return word == published; });
}

}  // namespace

void keep_dm_password() {
  if (!server_config.has_key(SETTING)) return;
  const bool published = was_published(server_config.get(SETTING));
  const bool made = published || server_config.get(SETTING).empty();
  if (published) server_config.set(SETTING, "");
  std::string reason;
  if (!keep_secret_setting(SETTING, reason)) {
    server_config.set(SETTING, "");
    writelog("The dungeon masters' password could not be kept (%s): no password makes a dungeon master", reason.c_str());
    return;
  }
  if (made)
    writelog("Made the dungeon masters' password at random%s: it is %s in %s, readable by its owner only",
             published ? " in place of one published with the game" : "", SETTING,
             server_config.get_file_name().c_str());
}

bool is_dm_password(const std::string& typed) {
  const std::string wanted = server_config.get(SETTING);
  return !wanted.empty() && !was_published(wanted) && same_secret(typed, wanted);
}

DmPasswordTry try_dm_password(int id, const std::string& typed) {
  if (server_config.get(SETTING).empty()) return DmPasswordTry::none_set;
  if (!may_try_dm_password(id)) return DmPasswordTry::refused;
  if (is_dm_password(typed)) return DmPasswordTry::right;
  count_wrong_dm_password(id);
  return DmPasswordTry::wrong;
}

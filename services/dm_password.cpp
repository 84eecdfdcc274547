/*
 * Settles at start which dungeon masters' password is in force, then judges typed words against
 * that setting, read anew at each check.
 */
#include "services/dm_password.h"

#include "common/config.h"
#include "common/log.h"
#include "common/same_secret.h"
#include "services/player_log_budget.h"
#include "services/published_passwords.h"
#include "services/secret_setting.h"

namespace {

constexpr const char* SETTING = "dm_passwd";

}  // namespace

void keep_dm_password() {
  if (!server_config.has_key(SETTING)) return;
  const bool published = is_published_password(server_config.get(SETTING));
  // Noted before keep_secret_setting runs, because a password made there could not be told
  // afterwards from one that was already set.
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
  // Without the empty test, an empty typed word would equal a password that is not set.
  return !wanted.empty() && !is_published_password(wanted) && same_secret(typed, wanted);
}

DmPasswordTry try_dm_password(int id, const std::string& typed) {
  if (server_config.get(SETTING).empty()) return DmPasswordTry::none_set;
  // Asked before the comparison, so once the tries are spent even the right word is refused, and a
  // refused try is not counted as a wrong one.
  if (!may_try_dm_password(id)) return DmPasswordTry::refused;
  if (is_dm_password(typed)) return DmPasswordTry::right;
  count_wrong_dm_password(id);
  return DmPasswordTry::wrong;
}

#include "services/dm_password.h"

#include "common/config.h"
#include "common/same_secret.h"
#include "services/player_log_budget.h"

bool is_dm_password(const std::string& typed) {
  const std::string wanted = server_config.get("dm_passwd");
  return !wanted.empty() && same_secret(typed, wanted);
}

DmPasswordTry try_dm_password(int id, const std::string& typed) {
  if (server_config.get("dm_passwd").empty()) return DmPasswordTry::none_set;
  if (!may_try_dm_password(id)) return DmPasswordTry::refused;
  if (is_dm_password(typed)) return DmPasswordTry::right;
  count_wrong_dm_password(id);
  return DmPasswordTry::wrong;
}

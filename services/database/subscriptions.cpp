#include "services/database/subscriptions.h"

#include "services/accounts_file.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/database/script_queries.h"

bool character_has_subscription(const std::string& name) {
  if (!db) return false;
  return account_has_subscription(account_of_character(name));
}

bool account_has_subscription(const std::string& account) {
  // No account is no subscriber, whatever rows the table holds for an empty name.
  if (!db || account.empty()) return false;
  return drel_mysql_num_rows("select * from subscription where subAccountName='" + db_escape(account) +
                             "' and subEnd>=now()") > 0;
}

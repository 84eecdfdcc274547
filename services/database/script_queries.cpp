#include "services/database/script_queries.h"

#include <climits>
#include <cstdint>

#include "common/strings.h"
#include "services/database/queries.h"

namespace {
// The first column of the query's first row; nothing without one.
std::optional<std::string> first_value(const std::string& query) {
  std::optional<DbRows> rows = db_query(query);
  if (!rows || !rows->next()) return std::nullopt;
  return rows->column(0);
}
}  // namespace

void drel_mysql_query(const std::string& query) { db_execute(query); }

int drel_mysql_num_rows(const std::string& query) {
  std::optional<DbRows> rows = db_query(query);
  if (!rows) return 0;
  return rows->count() > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(rows->count());
}

int drel_mysql_query_return_int(const std::string& query) { return str_to_int(first_value(query).value_or("")); }

std::string drel_mysql_query_return_string(const std::string& query) { return first_value(query).value_or(""); }

int drel_mysql_get_last_insert_id() { return drel_mysql_query_return_int("select last_insert_id()"); }

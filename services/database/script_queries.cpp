/*
 * Turns SQL text into jobs for the database's thread: statements are queued and forgotten, while
 * questions block the caller and fold a missing answer into 0 or the empty text, which the caller
 * cannot tell from a real one.
 */
#include "services/database/script_queries.h"

#include <climits>
#include <cstdint>
#include <optional>

#include "common/strings.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"

namespace {
// The first column of the query's first row; nothing without one.
std::optional<std::string> first_value(const std::string& query) {
  // The query is captured by value: a wait that gives up can leave the job queued, to run after
  // this call has returned. The outer optional is empty without an answer, the inner one without a
  // row.
  return ask_database_now<std::optional<std::string>>("script query",
                                                      [query]() -> std::optional<std::string> {
                                                        std::optional<DbRows> rows = db_query(query);
                                                        if (!rows || !rows->next()) return std::nullopt;
                                                        return rows->column(0);
                                                      })
      .value_or(std::nullopt);
}
}  // namespace

void drel_mysql_query(const std::string& query) {
  if (database_state() == DatabaseState::connected)
    submit_database_job("script statement", [query] { db_execute(query); }, nullptr);
}

int drel_mysql_num_rows(const std::string& query) {
  const uint64_t n = ask_database_now<uint64_t>("script query", [query]() -> uint64_t {
                       std::optional<DbRows> rows = db_query(query);
                       return rows ? rows->count() : 0;
                     }).value_or(0);
  return n > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

int drel_mysql_query_return_int(const std::string& query) { return str_to_int(first_value(query).value_or("")); }

std::string drel_mysql_query_return_string(const std::string& query) { return first_value(query).value_or(""); }

// This relies on jobs sharing one connection in order; an insert handed in between by other code
// changes the answer.
int drel_mysql_get_last_insert_id() { return drel_mysql_query_return_int("select last_insert_id()"); }

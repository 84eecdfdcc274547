#include "services/database/queries.h"

#include <mysql.h>

#include <charconv>
#include <utility>

#include "common/log.h"
#include "common/strings.h"
#include "services/database/connection_handle.h"

namespace {

std::string escape_without_connection(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\x1a': out += "\\Z"; break;
      default: out += c;
    }
  }
  return out;
}

thread_local int repeated_statements = 0;  // RepeatedStatements alive on this thread
thread_local std::string last_error;

// After a failed call on db: the lost connection is logged (once) by forgetting it, any
// other failure here (unless the statement is one tried again and again).
void report_failure() {
  last_error = mysql_error(db);
  if (!forget_lost_connection() && repeated_statements == 0) writelog("Database error: %s", last_error.c_str());
}

// Waits for locks, in seconds, of the statements tried again and again.
constexpr int REPEATED_LOCK_WAIT_SECONDS = 1;

// Sends the statement; true when the server accepted it.
bool send_statement(const std::string& sql) {
  if (!db) return false;
  if (mysql_real_query(db, sql.data(), sql.size()) == 0) return true;
  report_failure();
  return false;
}

}  // namespace

bool db_execute(const std::string& sql) {
  if (!send_statement(sql)) return false;
  // Rows the statement gave must be taken off the connection before the next statement.
  MYSQL_RES* result = mysql_store_result(db);
  if (result) {
    mysql_free_result(result);
    return true;
  }
  if (mysql_field_count(db) == 0) return true;
  report_failure();
  return false;
}

uint64_t db_affected_rows() {
  if (!db) return 0;
  const my_ulonglong n = mysql_affected_rows(db);
  return n == static_cast<my_ulonglong>(-1) ? 0 : n;
}

std::string db_escape(std::string_view text) {
  // Off the database's thread (a statement built on the loop) or without a connection: the
  // characters the database's own escape changes for the game's character sets.
  if (!db) return escape_without_connection(text);
  std::string out(text.size() * 2 + 1, '\0');
  const unsigned long n = mysql_real_escape_string(db, out.data(), text.data(), text.size());
  out.resize(n);
  return out;
}

std::optional<DbRows> db_query(const std::string& sql) {
  if (!send_statement(sql)) return std::nullopt;
  MYSQL_RES* result = mysql_store_result(db);
  if (result) return DbRows(result);
  if (mysql_field_count(db) != 0) report_failure();
  return std::nullopt;
}

DbRows::DbRows(st_mysql_res* result) : result_(result) {}

DbRows::~DbRows() {
  if (result_) mysql_free_result(result_);
}

DbRows::DbRows(DbRows&& other) noexcept
    : result_(std::exchange(other.result_, nullptr)),
      row_(std::exchange(other.row_, nullptr)),
      lengths_(std::exchange(other.lengths_, nullptr)) {}

uint64_t DbRows::count() const { return result_ ? mysql_num_rows(result_) : 0; }

bool DbRows::next() {
  row_ = result_ ? mysql_fetch_row(result_) : nullptr;
  lengths_ = row_ ? mysql_fetch_lengths(result_) : nullptr;
  return row_ != nullptr;
}

std::optional<std::string> DbRows::column(unsigned int i) const {
  if (!row_ || i >= mysql_num_fields(result_) || !row_[i]) return std::nullopt;
  return std::string(row_[i], lengths_[i]);
}

std::optional<int64_t> DbRows::int_column(unsigned int i, int64_t low, int64_t high) const {
  const std::optional<std::string> text = column(i);
  if (!text || text->empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

std::string db_last_error() { return last_error; }

RepeatedStatements::RepeatedStatements() {
  if (repeated_statements++ > 0 || !db) return;
  const std::string seconds = std::to_string(REPEATED_LOCK_WAIT_SECONDS);
  db_execute("set session lock_wait_timeout=" + seconds + ", innodb_lock_wait_timeout=" + seconds);
}

RepeatedStatements::~RepeatedStatements() {
  if (--repeated_statements > 0 || !db) return;
  db_execute("set session lock_wait_timeout=default, innodb_lock_wait_timeout=default");
}

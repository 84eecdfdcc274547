#pragma once
// Statements on the server's database connection, for the jobs of the database's thread
// (query_thread.h): anywhere else, and without a connection, each does nothing and gives
// the neutral answer (false, no rows, 0). A failure is logged with the database's error
// text and the game goes on; a failure that means the connection itself is gone closes it
// instead, logged once (connection_handle.h).
//
// Every value the server puts into statement text goes through db_escape. The rows are
// outside input: read numbers through DbRows::int_column, which checks their range.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct st_mysql_res;

// Runs a statement and discards whatever rows it gives; true when it succeeded.
bool db_execute(const std::string& sql);
// The rows the last successful statement changed; 0 when there is none or no connection.
uint64_t db_affected_rows();
// The text as it must stand between single quotes in a statement (also on the loop, for a
// statement built there and run on the database's thread).
std::string db_escape(std::string_view text);

// The rows of one query, all read from the server before the first is looked at.
class DbRows {
 public:
  explicit DbRows(st_mysql_res* result);
  ~DbRows();
  DbRows(DbRows&& other) noexcept;
  DbRows& operator=(DbRows&&) = delete;
  DbRows(const DbRows&) = delete;
  DbRows& operator=(const DbRows&) = delete;

  uint64_t count() const;
  // Steps to the next row (the first on the first call); false after the last.
  bool next();
  // Column i (from 0) of the current row; nothing for NULL or a column the row lacks.
  std::optional<std::string> column(unsigned int i) const;
  // The column as text, "" for NULL.
  std::string text(unsigned int i) const { return column(i).value_or(""); }
  // The column as a whole decimal number within [low, high]; nothing for NULL, for any other
  // text (blanks and signs other than a leading '-' included) and for a number out of range.
  std::optional<int64_t> int_column(unsigned int i, int64_t low, int64_t high) const;

 private:
  st_mysql_res* result_;
  char** row_ = nullptr;
  unsigned long* lengths_ = nullptr;
};

// For statements tried again until they go (each second, or at each database job) whose
// callers report their failure once themselves: while one lives on the database's thread,
// a failed statement is not logged (a lost connection still is, once), and a lock another
// session holds makes a statement fail after a second, rather than hold the thread until
// the connection's own time limit ends it (when its write might still come later and be
// made twice by the next try).
class RepeatedStatements {
 public:
  RepeatedStatements();
  ~RepeatedStatements();
  RepeatedStatements(const RepeatedStatements&) = delete;
  RepeatedStatements& operator=(const RepeatedStatements&) = delete;
};
// The database's error text of the last statement that failed on this thread.
std::string db_last_error();

// Runs a query and keeps its rows. Nothing when it failed, when the statement gives no rows
// (it is no query) or without a connection.
std::optional<DbRows> db_query(const std::string& sql);

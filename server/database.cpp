#include "server/database.h"

#include <mysql.h>

#include <string>

#include "common/config.h"
#include "common/log.h"

st_mysql* db = nullptr;

namespace {
// What the built-in login used; each can be set in the server configuration.
constexpr const char* DEFAULT_DB_USER = "zyt";
constexpr const char* DEFAULT_DB_NAME = "zyt";
// A database on this machine answers at once; one that hangs must not hold start-up.
constexpr unsigned int CONNECT_TIMEOUT_S = 5;

std::string setting_or(const char* key, const char* fallback) {
  std::string value = server_config.get(key);
  return value.empty() ? fallback : value;
}
}  // namespace

void connect_database() {
  writelog("mysql init\n");
  if (db) mysql_close(db);
  db = mysql_init(nullptr);
  if (!db) {
    writelog("Failed to connect to database: Error: %s\n", "out of memory");
    return;
  }
  unsigned int timeout = CONNECT_TIMEOUT_S;
  mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  std::string user = setting_or("db_user", DEFAULT_DB_USER);
  std::string name = setting_or("db_name", DEFAULT_DB_NAME);
  std::string password = server_config.get("db_password");
  if (!mysql_real_connect(db, "127.0.0.1", user.c_str(), password.c_str(), name.c_str(), 0, nullptr, 0)) {
    writelog("Failed to connect to database: Error: %s\n", mysql_error(db));
    mysql_close(db);
    db = nullptr;
  }
}

void close_database() {
  if (db) {
    mysql_close(db);
    db = nullptr;
  }
  // The client library keeps state of its own from the first mysql_init on.
  mysql_library_end();
}

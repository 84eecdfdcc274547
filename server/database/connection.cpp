#include "server/database/connection.h"

#include <mysql.h>

#include <string>

#include "common/config.h"
#include "common/log.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"

namespace {
// What the built-in login used; each can be set in the server configuration.
constexpr const char* DEFAULT_DB_USER = "zyt";
constexpr const char* DEFAULT_DB_NAME = "zyt";
// A database on this machine answers at once; one that hangs must not hold start-up.
constexpr unsigned int CONNECT_TIMEOUT_S = 5;
// Every query blocks the main loop until it is answered. A database that stops answering
// (hung rather than gone) costs the loop this long once; then the connection counts as lost.
constexpr unsigned int IO_TIMEOUT_S = 5;
constexpr int MAX_PORT = 65535;

std::string setting_or(const char* key, const char* fallback) {
  std::string value = server_config.get(key);
  return value.empty() ? fallback : value;
}

// 0 (the client library's default) unless db_port names a port.
unsigned int configured_port() {
  const int port = server_config.get_int("db_port");
  return port > 0 && port <= MAX_PORT ? static_cast<unsigned int>(port) : 0;
}

// A handle connected with the configured login, or null with the reason in `error`.
MYSQL* open_connection(std::string& error) {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) {
    error = "out of memory";
    return nullptr;
  }
  unsigned int timeout = CONNECT_TIMEOUT_S;
  mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  unsigned int io_timeout = IO_TIMEOUT_S;
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &io_timeout);
  mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &io_timeout);
  const std::string user = setting_or("db_user", DEFAULT_DB_USER);
  const std::string name = setting_or("db_name", DEFAULT_DB_NAME);
  const std::string password = server_config.get("db_password");
  if (!mysql_real_connect(handle, "127.0.0.1", user.c_str(), password.c_str(), name.c_str(), configured_port(),
                          nullptr, 0)) {
    error = mysql_error(handle);
    mysql_close(handle);
    return nullptr;
  }
  return handle;
}

}  // namespace

void connect_database() {
  writelog("mysql init\n");
  if (db) mysql_close(db);
  db = nullptr;
  std::string error;
  db = open_connection(error);
  if (!db) writelog("Failed to connect to database: Error: %s\n", error.c_str());
}

void close_database() {
  if (db) {
    mysql_close(db);
    db = nullptr;
  }
  // The client library keeps state of its own from the first mysql_init on.
  mysql_library_end();
}

void database_keep_alive() {
  if (db) {
    db_execute("select 1");
    if (db) return;  // still connected, whatever the query gave
  }
  // The failure that left no connection was logged when it happened; trying again is not
  // news until it works.
  std::string error;
  db = open_connection(error);
  if (db) writelog("Connected to the database again.");
}

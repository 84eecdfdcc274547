#include "server/database/connection.h"

#include <mysql.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/config.h"
#include "common/log.h"
#include "server/database/database_login.h"
#include "server/database/private_database.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/queries.h"

namespace {
// What the built-in login used; each can be set in the server configuration.
constexpr const char* DEFAULT_DB_USER = "zyt";
constexpr const char* DEFAULT_DB_NAME = "zyt";
constexpr int MAX_PORT = 65535;
// What waits at shutdown gets this long to reach the database.
constexpr int CLOSING_DRAIN_MS = 10000;
constexpr const char* PRIVATE_FOLDER = "database";

std::unique_ptr<PrivateDatabase> private_database;

std::string setting_or(const char* key, const char* fallback) {
  std::string value = server_config.get(key);
  return value.empty() ? fallback : value;
}

// 0 (the client library's default) unless db_port names a port.
unsigned int configured_port() {
  const int port = server_config.get_int("db_port");
  return port > 0 && port <= MAX_PORT ? static_cast<unsigned int>(port) : 0;
}

// The settings' database, read on the loop: the thread must not read the settings.
DatabaseLink configured_database() {
  DatabaseLogin login;
  login.user = setting_or("db_user", DEFAULT_DB_USER);
  login.database = setting_or("db_name", DEFAULT_DB_NAME);
  login.password = server_config.get("db_password");
  login.port = configured_port();
  DatabaseLink link;
  link.open = [login](std::string& error, const std::function<bool()>&) {
    return open_database_connection(login, error);
  };
  return link;
}

DatabaseLink the_private_database() {
  std::error_code ec;
  const std::string folder = std::filesystem::absolute(PRIVATE_FOLDER, ec).string();
  private_database = std::make_unique<PrivateDatabase>(folder, server_config.get("private_database_password"));
  DatabaseLink link;
  link.open = [](std::string& error, const std::function<bool()>& stopping) {
    return private_database->open(error, stopping);
  };
  link.close = [] { private_database->stop(); };
  return link;
}

}  // namespace

void connect_database() {
  if (database_thread_running()) return;
  writelog("mysql init\n");
  // The client library sets itself up once, before any thread uses it.
  mysql_library_init(0, nullptr, nullptr);
  if (private_database_wanted()) {
    std::string reason;
    if (prepare_private_database_settings(reason)) {
      // It may take seconds to make or start: the game starts meanwhile.
      start_database_thread(the_private_database(), false);
      return;
    }
    // No password could be kept: no database for this run, said once.
    writelog("Failed to connect to database: Error: the private database did not start: %s", reason.c_str());
    return;
  }
  // Without a password no other database is named: the game runs without one, and
  // nothing is tried.
  if (server_config.get("db_password").empty()) {
    writelog("Failed to connect to database: Error: none is set (private_database=0 and no db_password in %s)",
             server_config.get_file_name().c_str());
    return;
  }
  start_database_thread(configured_database(), true);
}

void close_database() {
  stop_database_thread(CLOSING_DRAIN_MS);
  log_unfinished_goods_moves();
  private_database.reset();
  // The client library keeps state of its own from the first mysql_init on.
  mysql_library_end();
}

void database_keep_alive() {
  submit_database_job("keep-alive", [] { db_execute("select 1"); }, nullptr);
  retry_database_now();
}

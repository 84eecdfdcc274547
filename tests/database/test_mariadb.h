#pragma once
// A MariaDB server of the tests' own: a fresh data folder under /tmp holding its socket, a
// free loopback port, a database and a login for the game made with real grants, and the
// repository's schema loaded with the standard client, as an operator loads it. It runs as
// the user the tests run as (root in CI: the server is then told to stay root) and dies
// with the test process. The destructor stops it and removes the folder.
//
// The test program starts one for all its tests (database_fixture.h); the benchmarks start
// their own.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class Config;
struct st_mysql;

class TestMariaDb {
 public:
  static constexpr const char* DATABASE = "drel_test";
  static constexpr const char* USER = "drel_test";
  static constexpr const char* PASSWORD = "drel-test-password";
  // The tables of db/schema.sql.
  static const std::vector<std::string>& tables();

  TestMariaDb();
  ~TestMariaDb();
  TestMariaDb(const TestMariaDb&) = delete;
  TestMariaDb& operator=(const TestMariaDb&) = delete;

  // Makes the data folder, starts the server, makes the database and the login and loads
  // the schema; false with the reason in error().
  bool start();
  // Stops the server (its data stays) and starts it again on the same folder and port.
  bool stop();
  bool restart();
  // Freezes the server (it keeps its connections but answers nothing: pause returns once
  // every thread of it has stopped) and thaws it.
  bool pause();
  bool resume();
  bool running();
  // Whatever an earlier test did to it (stopped, frozen), the server runs and answers;
  // false with the reason in error() when it cannot be brought back.
  bool ensure_live();
  int port() const { return port_; }
  const std::string& error() const { return error_; }

  // The server settings (key, value) that point the game at this database, and the same
  // set in a configuration.
  std::vector<std::pair<std::string, std::string>> settings() const;
  void configure(Config& config) const;

  // Statements as the database's administrator, for the tests' own set-up and checks: a
  // connection of their own, independent of the code under test.
  bool exec(const std::string& sql);
  // The rows of a query, every column as text ("NULL" for NULL); empty on failure.
  std::vector<std::vector<std::string>> rows(const std::string& sql);
  // The first column of the first row; "" without one.
  std::string value(const std::string& sql);
  // Drops every trigger and deletes every row of every table.
  bool empty_tables();

  // An administrator's connection that stays open, for statements that must share one
  // (a transaction that holds a lock); closed by its destructor.
  class Session {
   public:
    explicit Session(TestMariaDb& server);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    bool exec(const std::string& sql);
    const std::string& error() const { return error_; }

   private:
    st_mysql* handle_ = nullptr;
    std::string error_;
  };

 private:
  bool exec_in(const char* database, const std::string& sql);
  bool install();
  // Starts mariadbd on the data folder and waits until it answers.
  bool launch();
  bool wait_ready();
  bool load_schema();
  void kill_server();

  std::string dir_;
  std::string data_;
  std::string socket_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string error_;
};

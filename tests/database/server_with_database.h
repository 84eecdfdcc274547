#pragma once
// The real drelsv pointed at the program's MariaDB by its settings (server_id "T1"), with
// what the tests of logged-in players need around it: logging a client into the game,
// waiting for a line, accounts of the test's own, a post_login script that hands out the
// account's first delivery and prints what the server knows of the player, and a clock
// that the test moves on a minute at a time (the timers of the skipped seconds then run at
// once, as after any stall of the loop).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/database/database_fixture.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

class ServerWithDatabase : public ::testing::Test {
 protected:
  static constexpr const char* SERVER_ID = "T1";
  static constexpr int64_t MINUTE_MS = 60000;
  // How long a wait for what must come gives it: it ends as soon as it comes, and a loaded
  // machine running the sanitizer build may take seconds over a database job.
  static constexpr int WAIT_MS = 20000;

  void SetUp() override;
  // The database server is left running and answering for the next test.
  void TearDown() override;

  // Waits until the query gives the value; false at the deadline.
  static bool wait_for_value(const std::string& sql, const std::string& value, int timeout_ms = WAIT_MS);
  int log_count(const std::string& part) const { return count_lines_holding(server.log(), part); }

  // Before the start: the server's clock can be moved on with advance_clock.
  void use_clock_shift();
  void advance_clock(int64_t ms);
  // Before the start: an account in the server's password file.
  void add_account(const std::string& account, const std::string& password);
  // Before the start: post_login gives the player the first delivery of his account and
  // prints "post_login <name> subscriber=<true|false>" to the console.
  void use_delivering_post_login();
  std::string console() const;
  // Waits until the console holds the text; false at the deadline.
  bool wait_for_console(const std::string& text, int timeout_ms = WAIT_MS) const;

  // A login with a new warrior of the account.
  static LoginWords new_warrior(const std::string& account, const std::string& password,
                                const std::string& character);
  // Logs the client in and reads the start-of-game lines; the player is then ready (it
  // has sent "+"). False with the reason recorded as a test failure.
  bool enter(TestClient& client, const LoginWords& words);
  // Returns once the server has read every line the client sent so far ("+" among them, so
  // the player counts as ready for what is sent to ready players only): the server answers
  // an inventory request after the lines before it. False at the deadline.
  static bool wait_until_heard(TestClient& client);
  // Reads lines until one holds `text`; false at the deadline. Every line read goes to
  // `seen` when given.
  static bool wait_for_line(TestClient& client, const std::string& text, int timeout_ms = WAIT_MS,
                            std::vector<std::string>* seen = nullptr);

  ServerHarness server;

 private:
  std::unique_ptr<ClockShiftControl> clock_;
};

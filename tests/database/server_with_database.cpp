/*
 * Prepares the database and the server's files before a test starts the server, then gives the
 * test ways to log clients in and wait for effects. SetUp brings the database up and empties it
 * before copying its settings to the server. The waits poll or read against a deadline and return
 * false when it passes, leaving the caller to assert.
 */
#include "tests/database/server_with_database.h"

#include "platform/clock.h"
#include "tests/common/temp_dir.h"

void ServerWithDatabase::SetUp() {
  ASSERT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error();
  ASSERT_TRUE(test_mariadb().empty_tables()) << test_mariadb().error();
  for (const auto& [key, value] : test_mariadb().settings()) server.set_setting(key, value);
  server.set_setting("server_id", SERVER_ID);
}

void ServerWithDatabase::TearDown() { EXPECT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error(); }

// The query runs at least once, even with a timeout of 0. Since value() also gives "" for a failed
// query or no row, waiting for "" cannot tell these apart.
bool ServerWithDatabase::wait_for_value(const std::string& sql, const std::string& value, int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  while (test_mariadb().value(sql) != value) {
    if (platform::now_ms() >= deadline) return false;
    platform::sleep_ms(20);
  }
  return true;
}

void ServerWithDatabase::use_clock_shift() { clock_ = std::make_unique<ClockShiftControl>(server); }

void ServerWithDatabase::advance_clock(int64_t ms) {
  ASSERT_TRUE(clock_) << "use_clock_shift() first";
  ASSERT_TRUE(clock_->advance(ms));
}

void ServerWithDatabase::add_account(const std::string& account, const std::string& password) {
  const std::string file = server.path("etc/passwd.txt");
  // Fields are split by colons, so neither argument may hold one: "anna" and "pw" add the line "a
  // test's account:anna:pw".
  spit(file, slurp(file) + "a test's account:" + account + ":" + password + "\n");
}

void ServerWithDatabase::use_delivering_post_login() {
  const std::string file = server.path("scripts/players.lua");
  // Appended last because a later Lua definition replaces an earlier global of the same name. The
  // flush matters since console() reads a file, which buffered output would reach late.
  spit(file, slurp(file) +
                 "\nfunction post_login(id)\n"
                 "  deliveries_send_one(id)\n"
                 "  local p = get_player_ptr(id)\n"
                 "  print(\"post_login \" .. p.name .. \" subscriber=\" .. tostring(p.subscriber))\n"
                 "  io.stdout:flush()\n"
                 "end\n");
}

std::string ServerWithDatabase::console() const { return slurp(server.path("console.txt")); }

bool ServerWithDatabase::wait_for_console(const std::string& text, int timeout_ms) const {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  while (console().find(text) == std::string::npos) {
    if (platform::now_ms() >= deadline) return false;
    platform::sleep_ms(10);
  }
  return true;
}

LoginWords ServerWithDatabase::new_warrior(const std::string& account, const std::string& password,
                                           const std::string& character) {
  return LoginWords::creating(account, password, character, 0, 0, 0x200, 'M');
}

bool ServerWithDatabase::enter(TestClient& client, const LoginWords& words) {
  const std::string reply = client.log_in(server.port(), words);
  if (reply != "C0") {
    ADD_FAILURE() << "login of " << words.character << ": " << reply << "\n" << server.log();
    return false;
  }
  StartOfGame start;
  if (!client.read_start_of_game(start)) {
    ADD_FAILURE() << "no start of game for " << words.character << "\n" << server.log();
    return false;
  }
  // Returns without waiting for the server to read the "+"; wait_until_heard does that.
  client.send("+");
  return true;
}

bool ServerWithDatabase::wait_until_heard(TestClient& client) {
  client.send("i");
  return wait_for_line(client, "EI");
}

bool ServerWithDatabase::wait_for_line(TestClient& client, const std::string& text, int timeout_ms,
                                       std::vector<std::string>* seen) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  std::string line;
  // The time left is worked out anew for each line, so steady chatter cannot stretch the wait: a
  // line read after 15000 of 20000 ms leaves 5000 for the next.
  for (int64_t left = timeout_ms; left > 0; left = deadline - platform::now_ms()) {
    if (!client.receive(line, static_cast<int>(left))) return false;
    if (seen) seen->push_back(line);
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

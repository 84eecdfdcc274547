#include "tests/database/server_with_database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"

void ServerWithDatabase::SetUp() {
  ASSERT_TRUE(test_mariadb().running()) << test_mariadb().error();
  ASSERT_TRUE(test_mariadb().empty_tables()) << test_mariadb().error();
  for (const auto& [key, value] : test_mariadb().settings()) server.set_setting(key, value);
  server.set_setting("server_id", SERVER_ID);
}

bool ServerWithDatabase::wait_for_value(const std::string& sql, const std::string& value, int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  while (test_mariadb().value(sql) != value) {
    if (platform::now_ms() >= deadline) return false;
    platform::sleep_ms(20);
  }
  return true;
}

void ServerWithDatabase::use_clock_shift() {
  shift_file_ = server.path("clock_shift");
  spit(shift_file_, std::string(sizeof(int64_t), '\0'));
  server.set_environment("LD_PRELOAD", DREL_CLOCK_SHIFT_LIBRARY);
  server.set_environment("DREL_CLOCK_SHIFT_FILE", shift_file_);
  // The sanitizer's runtime wants to be the first library loaded; the clock library is.
  const char* asan = std::getenv("ASAN_OPTIONS");
  server.set_environment("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
}

void ServerWithDatabase::advance_clock(int64_t ms) {
  ASSERT_FALSE(shift_file_.empty()) << "use_clock_shift() first";
  shift_ms_ += ms;
  const int fd = open(shift_file_.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const ssize_t written = pwrite(fd, &shift_ms_, sizeof shift_ms_, 0);
  close(fd);
  ASSERT_EQ(static_cast<ssize_t>(sizeof shift_ms_), written);
}

void ServerWithDatabase::add_account(const std::string& account, const std::string& password) {
  const std::string file = server.path("etc/passwd.txt");
  spit(file, slurp(file) + account + ":" + password + ":a test's account\n");
}

void ServerWithDatabase::use_delivering_post_login() {
  const std::string file = server.path("scripts/players.lua");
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
  client.send("+");
  return true;
}

bool ServerWithDatabase::wait_for_line(TestClient& client, const std::string& text, int timeout_ms,
                                       std::vector<std::string>* seen) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  std::string line;
  for (int64_t left = timeout_ms; left > 0; left = deadline - platform::now_ms()) {
    if (!client.receive(line, static_cast<int>(left))) return false;
    if (seen) seen->push_back(line);
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

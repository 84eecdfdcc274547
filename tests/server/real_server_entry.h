#pragma once
// Players of the bundled world entering the real server, as every test that logs one in
// does it: a new character of an account (its password "<account>-pw") where a new player
// starts, a character coming back, a character made and gone again so that his player file
// waits for him, and a player standing at (x, y) of a level (Riverford, level 1, unless
// named). Each helper that returns a client returns it past the start-of-game lines; the
// login words `words` may change (a dungeon master logging on hidden, another machine).
// When the player does not get that far (the server refused the login, the start of the
// game did not come), the failure is recorded with the server's reply and its log, and
// PlayerNotEntered ends the test (or the suite's set-up) there: nothing goes on without him.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

using EditLogin = std::function<void(LoginWords&)>;

// Thrown once the failure is recorded: gtest reports it and ends the test.
class PlayerNotEntered : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The client logged in with the words; its start-of-game lines in `start` when given.
inline std::unique_ptr<TestClient> enter_with(ServerHarness& server, const LoginWords& login,
                                              StartOfGame* start = nullptr) {
  auto client = std::make_unique<TestClient>();
  const std::string answer = client->log_in(server.port(), login);
  EXPECT_EQ("C0", answer) << login.character << "\n" << server.log();
  if (answer != "C0")
    throw PlayerNotEntered(login.character + " of " + login.account + " was refused: the server answered \"" +
                           answer + "\"");
  StartOfGame own;
  const bool started = client->read_start_of_game(start ? *start : own);
  EXPECT_TRUE(started) << login.character << "\n" << server.log();
  if (!started) throw PlayerNotEntered(login.character + " got no start of the game");
  return client;
}

// A new character of the account, in the game where a new player starts.
inline std::unique_ptr<TestClient> enter_new(ServerHarness& server, const std::string& name, const std::string& acc,
                                             const EditLogin& words = {}, StartOfGame* start = nullptr) {
  LoginWords login = LoginWords::creating(acc, acc + "-pw", name, 0, 0, 0x200, 'M');
  if (words) words(login);
  return enter_with(server, login, start);
}

// The account's character back in the game.
inline std::unique_ptr<TestClient> enter_again(ServerHarness& server, const std::string& name, const std::string& acc,
                                               const EditLogin& words = {}, StartOfGame* start = nullptr) {
  LoginWords login = LoginWords::existing(acc, acc + "-pw", name);
  if (words) words(login);
  return enter_with(server, login, start);
}

// A new character of the account, made and gone again: his player file waits for him.
inline bool make_away_character(ServerHarness& server, const std::string& name, const std::string& acc) {
  std::unique_ptr<TestClient> maker = enter_new(server, name, acc);
  maker->send("q");
  const bool gone = server.wait_for_log(name + " (id=");
  EXPECT_TRUE(gone) << name << "\n" << server.log();
  return gone;
}

// The account's new character at (x, y) of the level: made, moved there in his file (and
// the file changed by `edit`, when given), and back in the game.
inline std::unique_ptr<TestClient> enter_account_on_level(ServerHarness& server, const std::string& name,
                                                          const std::string& acc, int level, int x, int y,
                                                          const std::function<void(std::string&)>& edit = {},
                                                          const EditLogin& words = {}, StartOfGame* start = nullptr) {
  if (!make_away_character(server, name, acc)) throw PlayerNotEntered(name + " did not leave the game");
  const std::string file = server.path("splayers/" + name + ".plr");
  std::string text = slurp(file);
  // His square: the lines "X=", "Y=" and "Z=", one after the other.
  const size_t at = text.find("\nX=");
  const size_t end = at == std::string::npos ? at : text.find("\nZ=", at);
  const size_t line_end = end == std::string::npos ? end : text.find('\n', end + 1);
  EXPECT_NE(std::string::npos, line_end) << text;
  if (line_end == std::string::npos) throw PlayerNotEntered(name + "'s file holds no square");
  text.replace(at, line_end + 1 - at,
               "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nZ=" + std::to_string(level) + "\n");
  if (edit) edit(text);
  spit(file, text);
  return enter_again(server, name, acc, words, start);
}

// The same for the account tester<account>.
inline std::unique_ptr<TestClient> enter_on_level(ServerHarness& server, const std::string& name, int account,
                                                  int level, int x, int y,
                                                  const std::function<void(std::string&)>& edit = {},
                                                  const EditLogin& words = {}) {
  return enter_account_on_level(server, name, "tester" + std::to_string(account), level, x, y, edit, words);
}

inline std::unique_ptr<TestClient> enter_at(ServerHarness& server, const std::string& name, int account, int x, int y,
                                            const std::function<void(std::string&)>& edit = {}) {
  return enter_on_level(server, name, account, 1, x, y, edit);
}

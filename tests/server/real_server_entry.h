#pragma once
// A player of the bundled world on the real server, standing at (x, y) of a level
// (Riverford, level 1, unless named): the character is made with account
// tester<account>, leaves, has his file moved there (and changed by `edit`, when given)
// before he comes back with the login words `words` (the plain login when not given) may
// change. The client is past the start-of-game lines; null when the file did not hold the
// temple's square.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// The same for an account of any name (its password "<account>-pw").
inline std::unique_ptr<TestClient> enter_account_on_level(ServerHarness& server, const std::string& name,
                                                          const std::string& acc, int level, int x, int y,
                                                          const std::function<void(std::string&)>& edit = {},
                                                          const std::function<void(LoginWords&)>& words = {}) {
  const std::string pw = acc + "-pw";
  {
    TestClient maker;
    EXPECT_EQ("C0", maker.log_in(server.port(), LoginWords::creating(acc, pw, name, 0, 0, 0x200, 'M')));
    StartOfGame start;
    EXPECT_TRUE(maker.read_start_of_game(start));
    maker.send("q");
    EXPECT_TRUE(server.wait_for_log(name + " (id="));
  }
  const std::string file = server.path("splayers/" + name + ".plr");
  std::string text = slurp(file);
  const size_t at = text.find("\nX=7\nY=7\nZ=1\n");
  EXPECT_NE(std::string::npos, at) << text;
  if (at == std::string::npos) return nullptr;
  text.replace(at, 13,
               "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nZ=" + std::to_string(level) + "\n");
  if (edit) edit(text);
  spit(file, text);
  auto client = std::make_unique<TestClient>();
  LoginWords login = LoginWords::existing(acc, pw, name);
  if (words) words(login);
  EXPECT_EQ("C0", client->log_in(server.port(), login));
  StartOfGame start;
  EXPECT_TRUE(client->read_start_of_game(start));
  return client;
}

inline std::unique_ptr<TestClient> enter_on_level(ServerHarness& server, const std::string& name, int account,
                                                  int level, int x, int y,
                                                  const std::function<void(std::string&)>& edit = {},
                                                  const std::function<void(LoginWords&)>& words = {}) {
  return enter_account_on_level(server, name, "tester" + std::to_string(account), level, x, y, edit, words);
}

inline std::unique_ptr<TestClient> enter_at(ServerHarness& server, const std::string& name, int account, int x, int y,
                                            const std::function<void(std::string&)>& edit = {}) {
  return enter_on_level(server, name, account, 1, x, y, edit);
}

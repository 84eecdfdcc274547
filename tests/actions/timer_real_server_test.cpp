// The per-player timer as a client meets it on the real drelsv: the lava of the Proving
// Yard burns a player each second he stands on it, and not one in the boots made for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int YARD = 4;

// The "D" lines naming lava that the client gets within the time.
int burns_within(TestClient& client, std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  int burns = 0;
  std::string line;
  while (std::chrono::steady_clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (!client.receive(line, static_cast<int>(std::max<int64_t>(1, left.count())))) break;
    if (line.rfind("D ", 0) == 0 && line.find(" lava ") != std::string::npos) ++burns;
  }
  return burns;
}

TEST(TimerOnTheRealServer, LavaBurnsButNotThroughItsBoots) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto booted = enter_on_level(server, "Walker", 1, YARD, 2, 17, [](std::string& text) {
    const size_t at = text.find("\nBOOTS=");
    text.replace(at, text.find('\n', at + 1) - at, "\nBOOTS=00000533");
    text += "ITEM=00000533 1\n";
  });
  ASSERT_TRUE(booted);
  auto bare = enter_on_level(server, "Stoker", 2, YARD, 1, 17);
  ASSERT_TRUE(bare);
  // A new character has few hit points: the first burn may well be his last.
  EXPECT_GE(burns_within(*bare, std::chrono::milliseconds(2500)), 1) << server.log();
  EXPECT_EQ(0, burns_within(*booted, std::chrono::milliseconds(500))) << "he stood there all along";
}

}  // namespace

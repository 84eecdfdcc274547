// The per-player timer as a client meets it on the real drelsv: the lava of the Proving
// Yard burns a player each second he stands on it, and not one in the boots made for it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "tests/actions/world_names.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {


// The "D" lines naming lava that the client gets, read until `wanted` of them have come or
// the wait is over.
int burns_seen(TestClient& client, int wanted, int wait_ms) {
  const int64_t deadline = platform::now_ms() + wait_ms;
  int burns = 0;
  std::string line;
  for (int64_t left = wait_ms; burns < wanted && left > 0; left = deadline - platform::now_ms())
    if (client.receive(line, static_cast<int>(left)) && line.rfind("D ", 0) == 0 && line.find(" lava ") != std::string::npos)
      ++burns;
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
  EXPECT_EQ(1, burns_seen(*bare, 1, 20000)) << server.log();
  // The same seconds passed over him: what he was sent meanwhile names no lava.
  EXPECT_EQ(0, burns_seen(*booted, 1, 1000)) << "he stood there all along";
}

}  // namespace

// The flag game on the bundled Flag Field (level 8) through the real drelsv: a red team
// member carrying both flags logs out, and everyone on the field hears him drop them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

namespace {

constexpr int FLAG_FIELD = 8;

TEST(FlagField, ACarrierWhoLogsOutDropsBothFlagsRedFirst) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> bert = enter_on_level(server, "Bert", 2, FLAG_FIELD, 7, 4);
  ASSERT_TRUE(bert);
  // Anna plays for the red team (party 1) and holds both flags.
  std::unique_ptr<TestClient> anna = enter_on_level(server, "Anna", 1, FLAG_FIELD, 8, 4, [](std::string& text) {
    const size_t at = text.find("\nPARTY=");
    if (at != std::string::npos) text.erase(at + 1, text.find('\n', at + 1) - at);
    text += "PARTY=1\nITEM=0000017a 1\nITEM=0000017b 1\n";
  });
  ASSERT_TRUE(anna);
  talk::heard(*bert, "Bert");

  const auto removals = [&] {
    const std::string log = server.log();
    int n = 0;
    for (size_t at = log.find(") quit/removed."); at != std::string::npos; at = log.find(") quit/removed.", at + 1)) ++n;
    return n;
  };
  const int before = removals();
  anna->send("q");
  server.wait_for_log_count(") quit/removed.", before + 1);
  ASSERT_GT(removals(), before) << server.log();

  talk::Lines dropped;
  for (const std::string& l : talk::heard(*bert, "Bert"))
    if (l.find("has dropped the") != std::string::npos) dropped.push_back(l);
  EXPECT_EQ((talk::Lines{"M \x14" "Anna has dropped the red flag!", "M \x14" "Anna has dropped the blue flag!"}), dropped);
  // She kept nothing of them: her file holds neither flag.
  const std::string file = slurp(server.path("splayers/Anna.plr"));
  EXPECT_EQ(std::string::npos, file.find("ITEM=0000017a")) << file;
  EXPECT_EQ(std::string::npos, file.find("ITEM=0000017b")) << file;
}

}  // namespace

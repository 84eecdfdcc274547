// What one peer can do to everybody else on the real server, which listens on the
// loopback address: a cheat's automatic ban takes his account alone, never the address
// nor the machine every player of such a server shares; a peer that has not logged in and breaks the framing is
// let go after one log line; no log line grows past its bound, whatever a peer sends.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "common/log.h"
#include "common/net/frame.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

LoginWords warrior(const std::string& account, const std::string& name, const std::string& machine, bool create) {
  LoginWords w = create ? LoginWords::creating(account, account + "-pw", name, 0, 0, 0x200, 'M')
                        : LoginWords::existing(account, account + "-pw", name);
  w.machine_id = machine;
  return w;
}

// The ban file's lines that name the account, split at tabs.
std::vector<std::vector<std::string>> bans_of(const ServerHarness& server, const std::string& account) {
  std::vector<std::vector<std::string>> out;
  std::vector<std::string> lines, fields;
  split(slurp(server.path("sdat/banned.txt")), "\n", lines);
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    split(line, "\t", fields);
    if (fields.size() > 1 && fields[1] == account) out.push_back(fields);
  }
  return out;
}

// The log lines written after the first `before` of them.
std::vector<std::string> lines_after(const ServerHarness& server, size_t before) {
  std::vector<std::string> lines = server.log_lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(before, lines.size())));
  return lines;
}

void read_until_closed(TestClient& client) {
  std::string line;
  while (client.receive(line, 3000)) {
  }
}

// Every client of a loopback server sends the same machine, the server's: the cheat's
// automatic ban names his account only, and every other account still plays.
TEST(LoopbackServer, ACheatsBanTakesHisAccountOnly) {
  const std::string machine = "BADC0DE1";
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient cheat;
  ASSERT_EQ("C0", cheat.log_in(server.port(), warrior("tester1", "Anna", machine, true)));
  StartOfGame start;
  ASSERT_TRUE(cheat.read_start_of_game(start));
  for (int i = 0; i < 6; ++i) cheat.send("x 100 100 100 0 0 0 1");
  ASSERT_TRUE(server.wait_for_log("Anna has been banned by THE AUTOBANNER!")) << server.log();
  read_until_closed(cheat);

  const auto bans = bans_of(server, "tester1");
  ASSERT_EQ(1u, bans.size()) << slurp(server.path("sdat/banned.txt"));
  ASSERT_GE(bans[0].size(), 5u);
  EXPECT_EQ("", bans[0][0]) << "the loopback address is everybody's";
  EXPECT_EQ("", bans[0][2]) << "and so is the machine";
  EXPECT_EQ("autobanned: offense count 5", bans[0][4]);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as banned" : "after a restart");
    // A new character of each of two other accounts, from the same machine.
    const char* const names[2][2] = {{"Bert", "Dora"}, {"Cara", "Emil"}};
    for (int account = 0; account < 2; ++account) {
      TestClient other;
      EXPECT_EQ("C0", other.log_in(server.port(), warrior("tester" + std::to_string(account + 2), names[round][account],
                                                          machine, true)))
          << server.log();
      other.close();
    }
    EXPECT_EQ("C7", TestClient().log_in(server.port(), warrior("tester1", "Anna", machine, false)));
    EXPECT_EQ("C7", TestClient().log_in(server.port(), warrior("tester1", "Anna", "0FF1CE", false)));
    server.stop(SIGTERM);
    server.remove_file("sv_log.txt");
    ASSERT_TRUE(server.start_listening()) << server.log();
  }
  EXPECT_EQ(1u, bans_of(server, "tester1").size()) << slurp(server.path("sdat/banned.txt"));
  EXPECT_TRUE(bans_of(server, "tester2").empty());
  EXPECT_TRUE(bans_of(server, "tester3").empty());
}

// A peer that has not logged in sends a broken frame: it is let go, and the log gains the
// one line that says what was wrong, however large the frame.
TEST(LoopbackServer, ABrokenFrameBeforeLoginClosesTheConnectionAfterOneLine) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  const std::string bad_start = "XXXXXX";
  const std::string bad_end = std::string(1, PKT_SOH) + "ffff" + std::string(1, PKT_STX) + std::string(0xffff, 'A') + "Z";
  for (const std::string* frame : {&bad_start, &bad_end}) {
    server.remove_file("sv_log.txt");
    TestClient peer;
    ASSERT_TRUE(peer.connect(server.port()));
    ASSERT_EQ(0, peer.read_ack());
    ASSERT_TRUE(server.wait_for_log("Connection from 127.0.0.1"));
    const size_t before = server.log_lines().size();  // the acceptance is logged by then
    ASSERT_TRUE(peer.send_raw(*frame));
    read_until_closed(peer);
    EXPECT_TRUE(peer.closed());
    platform::sleep_ms(200);
    const std::vector<std::string> added = lines_after(server, before);
    ASSERT_EQ(1u, added.size()) << server.log();
    EXPECT_TRUE(contains(added[0], "message packing error")) << added[0];
    EXPECT_LE(added[0].size(), LOG_TEXT_LIMIT + 10);
  }
  // The slots are free again.
  EXPECT_EQ("C0", TestClient().log_in(server.port(), warrior("tester1", "Anna", "1", true))) << server.log();
}

// A login line with a name of 60,000 bytes: refused, and no line of the log is longer
// than the bound.
TEST(LoopbackServer, AHugeLoginNameCostsOneBoundedLine) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  const size_t before = server.log_lines().size();
  LoginWords words = warrior("tester1", "Anna", "1", false);
  words.account = std::string(60000, 'a');
  EXPECT_EQ("C3", TestClient().log_in(server.port(), words));
  ASSERT_TRUE(server.wait_for_log("quit/removed")) << server.log();
  int long_lines = 0;
  for (const std::string& line : lines_after(server, before)) {
    EXPECT_LE(line.size(), LOG_TEXT_LIMIT + 10);
    if (line.size() > 200) {
      ++long_lines;
      EXPECT_EQ(0u, line.rfind("Incorrect passwd (a=aaaa", 0)) << line.substr(0, 40);
      EXPECT_EQ(" [cut]", line.substr(line.size() - 6));
    }
  }
  EXPECT_EQ(1, long_lines);
}

}  // namespace

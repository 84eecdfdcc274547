// What one peer can do to everybody else on the real server, which listens on the
// loopback address: a cheat's automatic ban takes his account alone, never the address
// nor the machine every player of such a server shares; a peer that has not logged in and breaks the framing is
// let go after one log line; no log line grows past its bound, whatever a peer sends.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/net/frame.h"
#include "common/strings.h"
#include "services/player_log_budget.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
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

// A new warrior of the account in the game, past the start-of-game lines and ready.
void enter(TestClient& client, const ServerHarness& server, const std::string& account, const std::string& name) {
  ASSERT_EQ("C0", client.log_in(server.port(), warrior(account, name, "1A2B3C4D", true))) << server.log();
  StartOfGame start;
  ASSERT_TRUE(client.read_start_of_game(start));
  client.send("+");
}

// The player's emote comes back to him: the server reads and serves him.
bool served(const ServerHarness& server, TestClient& client, const std::string& name, const std::string& mark) {
  client.send("E " + mark);
  for (std::string line; client.receive(line, 20000);)
    if (line == "M \x17" + name + " " + mark) return true;
  ADD_FAILURE() << name << " was not served\n" << server.log();
  return false;
}

size_t count_containing(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const std::string& l : lines) n += contains(l, part) ? 1 : 0;
  return n;
}

std::vector<std::string> lines_containing(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (contains(l, part)) out.push_back(l);
  return out;
}

// Whether a log line speaks of the connection in the slot: the transport names its socket,
// the loop its player number, a removal its id.
bool speaks_of(const std::string& line, int slot) {
  const std::string n = std::to_string(slot);
  return contains(line, "skt " + n + ",") || contains(line, "player " + n + " ") || contains(line, "(id=" + n + ",") ||
         contains(line, "(id=" + n + ")");
}

void read_until_closed(TestClient& client) {
  std::string line;
  while (client.receive(line, 20000)) {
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

// A peer that has not logged in sends a broken frame: it is let go, and of all the log
// gains meanwhile (a timed job may write too) the one line that speaks of it says what was
// wrong, however large the frame.
TEST(LoopbackServer, ABrokenFrameBeforeLoginClosesTheConnectionAfterOneLine) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  const std::string bad_start = "XXXXXX";
  const std::string bad_end = std::string(1, PKT_SOH) + "ffff" + std::string(1, PKT_STX) + std::string(0xffff, 'A') + "Z";
  // Each round's next peer stays connected, so that no later line about it is written.
  std::vector<std::unique_ptr<TestClient>> next_peers;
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
    // The next peer is accepted in a later pass than the one that let this one go, which
    // wrote all it had to say of it before its end.
    TestClient& next = *next_peers.emplace_back(std::make_unique<TestClient>());
    ASSERT_TRUE(next.connect(server.port()));
    ASSERT_EQ(0, next.read_ack());
    ASSERT_TRUE(server.wait_for_log_count("Connection from 127.0.0.1", 2)) << server.log();
    const std::vector<std::string> added = lines_after(server, before);
    const std::vector<std::string> errors = lines_containing(added, "message packing error on skt ");
    ASSERT_EQ(1u, errors.size()) << server.log();
    const int slot = std::atoi(errors[0].c_str() + errors[0].find(" skt ") + 5);
    EXPECT_EQ(1u, std::count_if(added.begin(), added.end(), [&](const std::string& l) { return speaks_of(l, slot); }))
        << server.log();
    for (const std::string& line : added) EXPECT_LE(line.size(), LOG_TEXT_LIMIT + 10);
  }
  // The slots are free again.
  EXPECT_EQ("C0", TestClient().log_in(server.port(), warrior("tester1", "Anna", "1", true))) << server.log();
}

// A login line with a name of 60,000 bytes is no client's: refused as one of another
// version, and no line the log gains for it is longer than a short one.
TEST(LoopbackServer, AHugeLoginNameIsRefusedWithoutALongLine) {
  ServerHarness server;
  ASSERT_TRUE(server.start_listening()) << server.log();
  const size_t before = server.log_lines().size();
  LoginWords words = warrior("tester1", "Anna", "1", false);
  words.account = std::string(60000, 'a');
  EXPECT_EQ("C1", TestClient().log_in(server.port(), words));
  ASSERT_TRUE(server.wait_for_log("quit/removed")) << server.log();
  for (const std::string& line : lines_after(server, before)) EXPECT_LE(line.size(), 200u) << line.substr(0, 40);
}

// One player sends two thousand lines the server refuses, bad blows and drops of creatures
// he may not set down: each minute the log gains his budget of lines and one line saying
// how many were left out. The server reads a player's lines one a pass, so the lines take
// some twenty seconds to go through (a hundred times his budget; more would only make the
// test longer); they are sent a thousand at a time, and another player is served while
// each thousand waits its turn.
// The real server with its clock in the test's hands, a flooder (Anna) and a bystander
// (Bert) in the game.
class Flood : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.start_listening()) << server.log();
    enter(flooder, server, "tester1", "Anna");
    enter(bystander, server, "tester2", "Bert");
    ASSERT_TRUE(served(server, flooder, "Anna", "ready"));
  }

  ServerHarness server;
  ClockShiftControl clock{server};
  TestClient flooder, bystander;
};

TEST_F(Flood, RefusedLinesGrowTheLogByABudget) {
  std::string creatures = "d 1 1 213 1";
  for (int i = 1; i < 70; ++i) creatures += ":d 1 1 213 1";
  const size_t before = server.log_lines().size();
  for (int thousand = 0; thousand < 2; ++thousand) {
    for (int i = 0; i < 1000; ++i) flooder.send(i % 2 == 0 ? "a n 1 2" : creatures);
    ASSERT_TRUE(served(server, bystander, "Bert", "meanwhile" + std::to_string(thousand)));
    ASSERT_TRUE(served(server, flooder, "Anna", "thousand" + std::to_string(thousand)));
  }
  ASSERT_TRUE(clock.advance(61 * 1000));
  EXPECT_TRUE(served(server, bystander, "Bert", "after"));
  ASSERT_TRUE(server.wait_for_log("left out of the log this minute")) << server.log();
  const std::vector<std::string> lines = lines_after(server, before);
  // Each minute of the flood: at most his budget of lines, then one line saying how many
  // were left out (the length of the minute is the budget's own test's business).
  size_t refused = 0, drops = 0, in_minute = 0, minutes = 0;
  for (const std::string& line : lines) {
    const bool refusal = contains(line, "refused 'a' from Anna"),
               drop = contains(line, "player Anna id=0 HACK: dropping a creature");
    refused += refusal;
    drops += drop;
    in_minute += refusal || drop;
    EXPECT_LE(in_minute, static_cast<size_t>(PLAYER_LOG_LINES_PER_MINUTE)) << "in minute " << minutes;
    if (contains(line, "left out of the log this minute")) {
      in_minute = 0;
      ++minutes;
    }
  }
  EXPECT_GE(refused, 1u);
  EXPECT_GE(drops, 1u);
  EXPECT_LE(lines.size(), (minutes + 1) * (PLAYER_LOG_LINES_PER_MINUTE + 1) + 10) << ::testing::PrintToString(lines);
  EXPECT_EQ(0u, count_containing(lines, "id=0: 0 refused"));
}

// An offence wears off, one every twenty seconds: four bad reports, a minute and more, and
// three more leave the cheat in the game; two more, and the count of five bans him.
TEST(LoopbackServer, OffencesWearOff) {
  ServerHarness server;
  ClockShiftControl clock(server);
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient cheat;
  enter(cheat, server, "tester1", "Anna");
  const std::string bad_report = "x 100 100 100 0 0 0 1";
  for (int i = 0; i < 4; ++i) cheat.send(bad_report);
  ASSERT_TRUE(served(server, cheat, "Anna", "four"));
  // The player's timer takes one step a pass, however far the clock went: a minute and
  // more of them, a second at a time, each taken before the round trip after it comes
  // back (the pass that reads his line has run the timer first). His line is his
  // client's keep-alive too, or he would count as lagging.
  for (int i = 0; i < 70; ++i) {
    ASSERT_TRUE(clock.advance(1000));
    ASSERT_TRUE(served(server, cheat, "Anna", "second" + std::to_string(i)));
  }
  ASSERT_TRUE(served(server, cheat, "Anna", "waited"));
  for (int i = 0; i < 3; ++i) cheat.send(bad_report);
  EXPECT_TRUE(served(server, cheat, "Anna", "seven")) << server.log();
  EXPECT_FALSE(contains(server.log(), "has been banned")) << server.log();
  for (int i = 0; i < 2; ++i) cheat.send(bad_report);
  EXPECT_TRUE(server.wait_for_log("Anna has been banned by THE AUTOBANNER!")) << server.log();
}

// The lines the client receives up to his own emote of the mark, which he sends; how many
// of them hold `part`.
size_t count_until_mark(TestClient& client, const std::string& name, const std::string& mark, const std::string& part) {
  client.send("E " + mark);
  size_t n = 0;
  for (std::string line; client.receive(line, 20000) && line != "M \x17" + name + " " + mark;)
    n += contains(line, part) ? 1 : 0;
  return n;
}

// A player floods the global channel and whispers with lines of 900 characters: past his
// speech budget of the minute nobody hears them and the chat log does not grow; he is told
// once, sees his own lines all the same, and when the minute is over the log says how many
// were dropped and he is heard again.
TEST_F(Flood, AChatFloodIsHeardUpToABudget) {
  const std::string words(900, 'w');
  for (int i = 0; i < 100; ++i) flooder.send("T /" + std::string(i % 2 ? "g " : "msg Bert ") + words);
  // Anna sees her lines, and is told once that they are no longer sent.
  EXPECT_EQ(1u, count_until_mark(flooder, "Anna", "flooded", CHAT_DROPPED_NOTICE));
  const size_t heard = count_until_mark(bystander, "Bert", "listened", words);
  const size_t budget = PLAYER_CHAT_BYTES_PER_MINUTE / words.size();
  EXPECT_GE(heard, 1u);
  EXPECT_LE(heard, budget);
  std::vector<std::string> chat;
  split(slurp(server.path("chat.txt")), "\n", chat);
  EXPECT_LE(count_containing(chat, words), budget);
  ASSERT_TRUE(clock.advance(61 * 1000));
  ASSERT_TRUE(served(server, bystander, "Bert", "after"));
  ASSERT_TRUE(server.wait_for_log("lines of speech dropped this minute")) << server.log();
  EXPECT_EQ(1, server.count_in_log("account tester1: ")) << server.log();
  flooder.send("T /msg Bert again");
  bool again = false;
  for (std::string line; !again && bystander.receive(line, 20000);) again = contains(line, "again");
  EXPECT_TRUE(again) << "heard in the new minute";
}

// A peer that never logs in sends line after line: the log gains its address's budget of
// them (its connection among it) and one line that says how many more were left out.
TEST(LoopbackServer, LinesBeforeTheLoginGrowTheLogByABudget) {
  ServerHarness server;
  ClockShiftControl clock(server);
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient peer;
  ASSERT_TRUE(peer.connect(server.port()));
  ASSERT_EQ(0, peer.read_ack());
  ASSERT_TRUE(server.wait_for_log("Connection from 127.0.0.1"));
  for (int i = 0; i < 300; ++i) peer.send("Z " + std::string(200, 'z'));
  // Its quit is read last; the log may not say so (its budget is spent), but the
  // connection ends.
  peer.send("q");
  read_until_closed(peer);
  ASSERT_TRUE(peer.closed());
  ASSERT_TRUE(clock.advance(61 * 1000));
  EXPECT_TRUE(server.wait_for_log("left out of the log this minute")) << server.log();
  const std::vector<std::string> lines = server.log_lines();
  const size_t written = count_containing(lines, "before its login dropped");
  EXPECT_GE(written, 1u);
  EXPECT_LT(written, static_cast<size_t>(ADDRESS_LOG_LINES_PER_MINUTE));
  EXPECT_EQ(1u, count_containing(lines, "address 127.0.0.1: ")) << server.log();
  EXPECT_EQ(1u, count_containing(lines, " refused or suspect request lines left out of the log")) << server.log();
}

}  // namespace

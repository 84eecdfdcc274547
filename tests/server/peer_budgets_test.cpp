// The budgets of what a peer may add to the log and say to others, on the real server:
// they belong to his account (before his login, to his address), so that logging in or
// connecting again finds them as they were left; emotes by packet pay as "/me" does;
// every line the server logs for a peer, an inventory resync's among them, counts; and
// the records of his coming and going are kept apart from his lines, bounded all the same.
//
// A budget is a minute of the server's clock: a test that runs long meets a new minute.
// The bounds allow a budget for each minute the time stamps of the lines counted span,
// and one more.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/strings.h"
#include "server/sessions/login_line.h"
#include "services/player_log_budget.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count_containing(const std::vector<std::string>& lines, const std::string& part) {
  size_t n = 0;
  for (const std::string& l : lines) n += contains(l, part) ? 1 : 0;
  return n;
}

LoginWords warrior(const std::string& account, const std::string& name, bool create) {
  return create ? LoginWords::creating(account, account + "-pw", name, 0, 0, 0x200, 'M')
                : LoginWords::existing(account, account + "-pw", name);
}

// The player's own emote comes back to him (past his budget too): the server has read
// every line he sent before it.
bool served(TestClient& client, const std::string& name, const std::string& mark) {
  client.send("E " + mark);
  for (std::string line; client.receive(line, 20000);)
    if (line == "M \x17" + name + " " + mark) return true;
  ADD_FAILURE() << name << " was not served";
  return false;
}

// The player in the game, ready: a new character the first time, his own after.
void enter(TestClient& client, const ServerHarness& server, const std::string& account, const std::string& name,
           bool create) {
  ASSERT_EQ("C0", client.log_in(server.port(), warrior(account, name, create))) << server.log();
  StartOfGame start;
  ASSERT_TRUE(client.read_start_of_game(start));
  client.send("+");
}

// The lines received up to the client's own mark; how many hold `part`.
size_t heard_until_mark(TestClient& client, const std::string& name, const std::string& mark, const std::string& part) {
  client.send("E " + mark);
  size_t n = 0;
  for (std::string line; client.receive(line, 20000) && line != "M \x17" + name + " " + mark;)
    n += contains(line, part) ? 1 : 0;
  return n;
}

// The peer leaves: the server has let it go once its connection ends (the log may not
// say so: the line is the peer's, and his budget may be spent).
void leave(TestClient& client) {
  client.send("q");
  std::string line;
  while (client.receive(line, 20000)) {
  }
  EXPECT_TRUE(client.closed());
}

// The seconds since the epoch of a log line's time stamp ("16-12-2026 21:54:39: ...");
// -1 when the line has none.
long long stamp_seconds(const std::string& line) {
  std::tm t{};
  if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d:", &t.tm_mday, &t.tm_mon, &t.tm_year, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return -1;
  t.tm_mon -= 1;
  t.tm_year -= 1900;
  return static_cast<long long>(timegm(&t));
}

// How many minutes of a budget the log's lines that hold `part` can fall in: a budget's
// minute begins at its first line, so lines that span less than a minute may still fall
// in two.
size_t minutes_of(const ServerHarness& server, const std::string& part) {
  long long first = -1, last = -1;
  std::vector<std::string> lines;
  split(server.log(), "\n", lines);
  for (const std::string& line : lines) {
    if (!contains(line, part)) continue;
    const long long at = stamp_seconds(line);
    if (at < 0) continue;
    if (first < 0) first = at;
    last = at;
  }
  return static_cast<size_t>(first < 0 ? 0 : (last - first) / 60) + 2;
}

// How many minutes of a budget the log's lines from byte `from` on can fall in, when none
// of the budgets they count against began its minute before them.
size_t minutes_from(const ServerHarness& server, size_t from) {
  long long first = -1, last = -1;
  std::vector<std::string> lines;
  split(server.log().substr(from), "\n", lines);
  for (const std::string& line : lines) {
    const long long at = stamp_seconds(line);
    if (at < 0) continue;
    if (first < 0) first = at;
    last = at;
  }
  return static_cast<size_t>(first < 0 ? 0 : (last - first) / 60) + 1;
}

// Logs in from a new connection; a login that finds the character still in the game (the
// server has not read the end of his last connection yet) is tried again.
std::string log_in_once_gone(TestClient& client, int port, const LoginWords& words) {
  std::string reply;
  for (int tries = 0; tries < 1000 && (reply = client.log_in(port, words)) == "C4"; ++tries) {
  }
  return reply;
}

class PeerBudgets : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start_listening()) << server.log(); }
  ServerHarness server;
  ClockShiftControl clock{server};
};

// Emotes by packet, of 900 bytes each: a bystander hears them up to the speech budget, as
// he would "/me"; the speaker sees his own all the same.
TEST_F(PeerBudgets, EmotesByPacketPayTheSpeechBudget) {
  TestClient speaker, bystander;
  enter(speaker, server, "tester1", "Anna", true);
  enter(bystander, server, "tester2", "Bert", true);
  ASSERT_TRUE(served(bystander, "Bert", "ready"));
  const std::string words(900, 'e');
  for (int i = 0; i < 60; ++i) speaker.send("E " + words);
  EXPECT_EQ(60u, heard_until_mark(speaker, "Anna", "spoken", words)) << "his own, all of them";
  const size_t heard = heard_until_mark(bystander, "Bert", "listened", words);
  EXPECT_GE(heard, 1u);
  EXPECT_LE(heard, (PLAYER_CHAT_BYTES_PER_MINUTE / words.size()) * minutes_of(server, "Anna"));
}

// A player who logs out and in again between his lines finds his budgets as he left them:
// the refused lines he sends grow the log by one budget a minute, and his speech reaches
// the bystander by one budget a minute, however often he comes back.
TEST_F(PeerBudgets, LoggingInAgainKeepsTheBudgets) {
  TestClient bystander;
  enter(bystander, server, "tester2", "Bert", true);
  const std::string words(700, 's');
  for (int round = 0; round < 25; ++round) {
    TestClient flooder;
    enter(flooder, server, "tester1", "Anna", round == 0);
    for (int i = 0; i < 40; ++i) flooder.send("a n 1 2");
    for (int i = 0; i < 15; ++i) flooder.send("T /g " + words);
    ASSERT_TRUE(served(flooder, "Anna", "round" + std::to_string(round)));
    leave(flooder);
  }
  const size_t minutes = minutes_of(server, "Anna");
  const std::vector<std::string> lines = server.log_lines();
  EXPECT_LE(count_containing(lines, "refused 'a' from Anna"), PLAYER_LOG_LINES_PER_MINUTE * minutes)
      << server.log();
  const size_t heard = heard_until_mark(bystander, "Bert", "listened", words);
  EXPECT_LE(heard, (PLAYER_CHAT_BYTES_PER_MINUTE / words.size()) * minutes);
}

// Peers that never log in, each connecting anew and sending junk: the log grows by the
// address's budget a minute, connections included, however many connections there were.
TEST_F(PeerBudgets, ConnectingAgainBeforeTheLoginKeepsTheAddressesBudget) {
  const size_t before = server.log_lines().size();
  for (int round = 0; round < 25; ++round) {
    TestClient peer;
    ASSERT_TRUE(peer.connect(server.port()));
    ASSERT_EQ(0, peer.read_ack());
    for (int i = 0; i < 30; ++i) peer.send("Z " + std::string(200, 'z'));
    // Its lines are read in order, the quit last.
    leave(peer);
  }
  // A player's round trip: every peer's line has been read by then.
  TestClient player;
  enter(player, server, "tester1", "Anna", true);
  ASSERT_TRUE(served(player, "Anna", "after"));
  std::vector<std::string> lines = server.log_lines();
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
  const size_t caused = count_containing(lines, "before its login dropped") + count_containing(lines, "Connection from") +
                        count_containing(lines, "quit/removed");
  // Anna's own connection is the address's too.
  EXPECT_LE(caused, ADDRESS_LOG_LINES_PER_MINUTE * minutes_of(server, "Connection from") + 2) << server.log();
  EXPECT_GE(count_containing(lines, "before its login dropped"), 1u);
}

// Drops of an item he does not hold and sell lists with checksums that do not match each
// resync his inventory, which the log tells: those lines count against his budget too.
TEST_F(PeerBudgets, InventoryResyncsCountAgainstTheBudget) {
  TestClient player;
  enter(player, server, "tester1", "Anna", true);
  for (int i = 0; i < 300; ++i) {
    player.send("d 7 7 2 1");
    player.send("B 1 1");
  }
  ASSERT_TRUE(served(player, "Anna", "resynced"));
  const std::vector<std::string> lines = server.log_lines();
  EXPECT_GE(count_containing(lines, "Synched player Anna inventory."), 1u);
  EXPECT_LE(count_containing(lines, "Synched player Anna inventory."),
            PLAYER_LOG_LINES_PER_MINUTE * minutes_of(server, "Anna"))
      << server.log();
}

// The records the staff need to ban by account, address or machine are written past a
// spent budget: a player who spends his on refused lines still leaves the login of his
// account's next character, with its address and machine, and its leaving in the log.
TEST_F(PeerBudgets, TheRecordsOfComingAndGoingOutlastASpentBudget) {
  TestClient spender;
  enter(spender, server, "tester1", "Anna", true);
  for (int i = 0; i < 2 * PLAYER_LOG_LINES_PER_MINUTE; ++i) spender.send("t x");
  ASSERT_TRUE(served(spender, "Anna", "spent"));
  ASSERT_LT(count_containing(server.log_lines(), "refused 't' from Anna"), 2u * PLAYER_LOG_LINES_PER_MINUTE)
      << "the budget is spent";
  TestClient second;
  enter(second, server, "tester1", "Amy", true);
  leave(second);
  EXPECT_TRUE(server.wait_for_log("Amy (id=")) << server.log();
  std::string login;
  for (const std::string& l : server.log_lines())
    if (contains(l, "Amy has joined the game (id=")) login = l;
  EXPECT_TRUE(contains(login, " ip=127.0.0.0 ac=tester1 bin=")) << server.log();
  EXPECT_TRUE(contains(login, " hdd=")) << login;

  // Her own character again, one that exists: his record is written while the server
  // handles his login line, which his spent budget would otherwise hold back.
  leave(spender);
  TestClient back;
  enter(back, server, "tester1", "Anna", false);
  ASSERT_TRUE(served(back, "Anna", "back"));
  EXPECT_EQ(2u, count_containing(server.log_lines(), "Anna has joined the game (id=")) << server.log();
}

// A player logging in and out in a loop: the others hear of his coming and going within
// his budget of emotes a minute, while the log records every login.
TEST_F(PeerBudgets, ComingAndGoingInALoopReachTheOthersWithinTheBudget) {
  TestClient bystander;
  enter(bystander, server, "tester2", "Bert", true);
  constexpr int ROUNDS = 60;
  size_t heard = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    TestClient looper;
    enter(looper, server, "tester1", "Anna", round == 0);
    leave(looper);
    heard += heard_until_mark(bystander, "Bert", "round" + std::to_string(round), "Anna has ");
  }
  EXPECT_GE(heard, 1u);
  EXPECT_LE(heard, PLAYER_CHAT_LINES_PER_MINUTE * minutes_of(server, "Anna has joined the game")) << server.log();
  EXPECT_EQ(static_cast<size_t>(ROUNDS), count_containing(server.log_lines(), "Anna has joined the game (id="));
}

// A connection that never logged in was never in the game: nobody hears that it left,
// whether it quits, closes its connection or has its login refused.
TEST_F(PeerBudgets, ConnectionsThatNeverLogInAreAnnouncedToNobody) {
  TestClient bystander;
  enter(bystander, server, "tester2", "Bert", true);
  ASSERT_TRUE(served(bystander, "Bert", "ready"));
  for (const char* way : {"quits", "closes", "is refused"}) {
    const int removed = server.count_in_log("UNKNOWN (id=");
    TestClient peer;
    if (std::string(way) == "is refused") {
      EXPECT_EQ("C3", peer.log_in(server.port(), LoginWords::existing("tester1", "wrong-pw", "Anna")));
    } else {
      ASSERT_TRUE(peer.connect(server.port()));
      ASSERT_EQ(0, peer.read_ack());
      if (std::string(way) == "quits")
        peer.send("q");
      else
        peer.close();
    }
    EXPECT_TRUE(server.wait_for_log_count("UNKNOWN (id=", removed + 1)) << way << "\n" << server.log();
  }
  EXPECT_EQ(0u, heard_until_mark(bystander, "Bert", "listened", "has left the game"));
}

// Emotes nobody near hears cost nothing: a player who gestures alone past his budget is
// heard by the first who comes.
TEST_F(PeerBudgets, EmotesNobodyHearsCostNothing) {
  TestClient loner;
  enter(loner, server, "tester1", "Anna", true);
  for (int i = 0; i < 2 * PLAYER_CHAT_LINES_PER_MINUTE; ++i) loner.send("E waves at nobody");
  ASSERT_TRUE(served(loner, "Anna", "alone"));
  TestClient comer;
  enter(comer, server, "tester2", "Bert", true);
  ASSERT_TRUE(served(comer, "Bert", "ready"));
  loner.send("E waves at Bert");
  ASSERT_TRUE(served(loner, "Anna", "waved"));
  EXPECT_EQ(1u, heard_until_mark(comer, "Bert", "looked", "Anna waves at Bert"));
}

// Long refused lines reach the log by the budget's bytes a minute, fewer than its lines:
// each logs over 500 bytes of what he sent, and there are nearly as many as its lines.
TEST_F(PeerBudgets, LongRefusedLinesAreHeldToTheBudgetsBytes) {
  TestClient player;
  enter(player, server, "tester1", "Anna", true);
  const std::string junk = "Q " + std::string(900, 'q');
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE - 10; ++i) player.send(junk);
  ASSERT_TRUE(served(player, "Anna", "junked"));
  size_t bytes = 0, lines = 0;
  for (const std::string& l : server.log_lines())
    if (contains(l, "Unexpected msg from player Anna")) {
      bytes += l.size();
      ++lines;
    }
  EXPECT_GE(lines, 1u);
  EXPECT_LE(bytes, LOG_BYTES_PER_MINUTE * minutes_of(server, "Unexpected msg from player Anna")) << lines << " lines";
}

// The records of a loop's logins and leavings: how many, and their bytes.
struct Records {
  size_t joins = 0, leavings = 0, bytes = 0;
};

Records records_of(const ServerHarness& server, const std::string& name) {
  Records r;
  for (const std::string& l : server.log_lines()) {
    const bool join = contains(l, name + " has joined the game (id="), leaving = l.rfind(name + " (id=", 0) == 0;
    r.joins += join;
    r.leavings += leaving;
    if (join || leaving) r.bytes += l.size();
  }
  return r;
}

// How many records the minutes that have ended left out for the account.
size_t records_left_out(const ServerHarness& server, const std::string& account) {
  size_t n = 0;
  const std::string summary = "account " + account + ": ";
  for (const std::string& l : server.log_lines()) {
    const size_t at = l.find(summary);
    if (at == std::string::npos || !contains(l, " logins and leavings left out of the log this minute")) continue;
    n += static_cast<size_t>(std::atoi(l.c_str() + at + summary.size()));
  }
  return n;
}

// Logging in and out in a loop, leaving by "q" or by closing the connection, from three
// machines, with a program name and machine ids as long as the login line's words may be
// and now and then far longer: the log grows by about 64 KiB a minute at most. The first
// login from each machine is written; the other records within the account's budget of
// them, and what is left out is counted once its minute has ended.
TEST_F(PeerBudgets, ALoginLoopGrowsTheLogByABoundedAmountAMinute) {
  constexpr int ROUNDS = 80;
  constexpr size_t LOOP_BYTES_PER_MINUTE = 64 * 1024;
  // Far more than a record of this loop holds.
  constexpr size_t RECORD_BYTES = 512;
  const std::string program(LOGIN_WORD_BYTES, 'p');
  const std::string machines[] = {std::string(LOGIN_WORD_BYTES, 'A'), std::string(LOGIN_WORD_BYTES, 'B'),
                                  std::string(LOGIN_WORD_BYTES, 'C')};
  const size_t from = server.log().size();
  for (int round = 0; round < ROUNDS; ++round) {
    LoginWords words = warrior("tester1", "Anna", round == 0);
    words.program = program;
    words.machine_id = machines[round % 3];
    TestClient looper;
    ASSERT_EQ("C0", log_in_once_gone(looper, server.port(), words)) << server.log();
    StartOfGame start;
    ASSERT_TRUE(looper.read_start_of_game(start));
    // The last round quits, so that every leaving is read by the end of the loop.
    if (round % 2)
      leave(looper);
    else
      looper.close();
    if (round % 10 != 9) continue;
    LoginWords far = warrior("tester1", "Anna", false);
    far.program = far.machine_id = std::string(30000, 'f');
    TestClient refused;
    EXPECT_EQ("C1", log_in_once_gone(refused, server.port(), far));
  }
  const size_t minutes = minutes_from(server, from);
  EXPECT_LE(server.log().size() - from, LOOP_BYTES_PER_MINUTE * minutes) << minutes << " minutes";
  const Records loop = records_of(server, "Anna");
  EXPECT_LE(loop.bytes, (RECORD_BYTES_PER_MINUTE + RECORD_IDENTITIES_PER_MINUTE * RECORD_BYTES) * minutes)
      << loop.joins << " logins, " << loop.leavings << " leavings written";
  for (const std::string& machine : machines)
    EXPECT_TRUE(contains(server.log(), " ip=127.0.0.0 ac=tester1 bin=" + program + " hdd=" + machine + " "))
        << machine[0];

  // A minute on, the account's records begin again: her next login is written, and what
  // the loop's minutes left out has been counted. Every record of the loop is either in
  // the log or in the count (a leaving is written once her file is saved).
  ASSERT_TRUE(clock.advance(PLAYER_LOG_MINUTE_SECONDS * 1000));
  TestClient after;
  enter(after, server, "tester1", "Anna", false);
  const size_t left_out = records_left_out(server, "tester1");
  EXPECT_GE(left_out, 1u) << "the loop went past the budget";
  const size_t joins = records_of(server, "Anna").joins;
  const int leavings = 2 * ROUNDS + 1 - static_cast<int>(joins + left_out);
  EXPECT_TRUE(server.wait_for_log_count("Anna (id=", leavings)) << joins << " logins written, " << left_out
                                                                 << " records left out";
  EXPECT_EQ(static_cast<size_t>(leavings), records_of(server, "Anna").leavings);
}

// Far more keys than the tables of budgets hold (each wrong-password login opens one for its
// address, from an address of its own: 127.0.0.0/8 is all this computer's), then the
// players: each still has a budget of his own. A guesser's wrong words leave the right word
// of another working, and a talker past his budget of speech leaves another player's line
// heard.
class CrowdedBudgetTables : public ::testing::Test {
 protected:
  static constexpr int TABLE_KEYS = 16;
  static constexpr const char* SECRET = "crowded-dm-word";
  void SetUp() override {
    server.set_setting("log_budget_keys", std::to_string(TABLE_KEYS));
    server.set_setting("dm_passwd", SECRET);
    ASSERT_TRUE(server.start_listening()) << server.log();
  }
  ServerHarness server;
};

TEST_F(CrowdedBudgetTables, AGuesserLocksNobodyOutAndATalkerSilencesNobody) {
  for (int i = 1; i <= 3 * TABLE_KEYS; ++i) {
    TestClient peer;
    peer.source_address = "127.0.2." + std::to_string(i);
    ASSERT_EQ("C3", peer.log_in(server.port(), LoginWords::existing("tester1", "wrong-pw", "Anna")))
        << peer.source_address << "\n" << server.log();
  }
  ASSERT_EQ(3 * TABLE_KEYS, server.count_in_log("Connection from 127.0.2.")) << "each from its own address";

  TestClient guesser, master, talker, listener;
  enter(guesser, server, "tester1", "Anna", true);
  enter(master, server, "tester2", "Bert", true);
  enter(talker, server, "tester3", "Cy", true);
  enter(listener, server, "tester4", "Dan", true);
  ASSERT_TRUE(served(guesser, "Anna", "ready"));
  ASSERT_TRUE(served(master, "Bert", "ready"));
  ASSERT_TRUE(served(talker, "Cy", "ready"));
  ASSERT_TRUE(served(listener, "Dan", "ready"));

  for (int i = 0; i < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE + 1; ++i) guesser.send("T /setdm 1 wrong");
  EXPECT_EQ(1u, heard_until_mark(guesser, "Anna", "guessed", DM_PASSWORD_TRIES_SPENT_NOTICE)) << "his own are spent";
  master.send(std::string("T /setdm 1 ") + SECRET);
  EXPECT_EQ(1u, heard_until_mark(master, "Bert", "tried", "DM on!")) << server.log();
  EXPECT_EQ(0u, heard_until_mark(master, "Bert", "told", DM_PASSWORD_TRIES_SPENT_NOTICE));

  const std::string words(100, 's');
  for (int i = 0; i < PLAYER_CHAT_LINES_PER_MINUTE + 20; ++i) talker.send("T " + words);
  EXPECT_EQ(1u, heard_until_mark(talker, "Cy", "talked", CHAT_DROPPED_NOTICE)) << "his own are spent";
  EXPECT_LE(heard_until_mark(listener, "Dan", "listened", words), static_cast<size_t>(PLAYER_CHAT_LINES_PER_MINUTE));
  listener.send("T one line from Dan");
  EXPECT_EQ(0u, heard_until_mark(listener, "Dan", "spoke", CHAT_DROPPED_NOTICE));
  EXPECT_EQ(1u, heard_until_mark(talker, "Cy", "heard", "one line from Dan")) << server.log();
  EXPECT_EQ(1u, heard_until_mark(guesser, "Anna", "heard", "one line from Dan"));
}

}  // namespace

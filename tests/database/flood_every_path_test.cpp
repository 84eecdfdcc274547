// Ten peers flood the real server (with its database) for a minute by every path a client
// has: six log in and out again and again, sending every request letter, the slash
// commands, chat, whispers and emotes of 900 bytes each time they are in; four never log
// in, connecting anew and sending junk and wrong logins. A bystander stands where they
// enter. The log, the chat log and the database's tables each grow by a bound a minute,
// and so does what the bystander receives.
//
// The flood runs a minute by the test's clock: that is its workload, not a check. The
// bounds are per minute of the budgets, which begin at a peer's first line: a flood of a
// minute and a little may fall in three of them. The figures are printed for the record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/random.h"
#include "services/player_log_budget.h"
#include "social/chat_relay.h"
#include "tests/common/temp_dir.h"
#include "tests/database/server_with_database.h"
#include "tests/database/test_mariadb.h"

namespace {

constexpr int FLOODERS = 6, JUNK_PEERS = 4;
constexpr int FLOOD_SECONDS = 60;

// What a minute of the flood may add, from the budgets: the flooders' and the bystander's
// accounts and the one address they share.
constexpr size_t ACCOUNTS = FLOODERS + 1, KEYS = ACCOUNTS + 1;
// The log: each key's bytes of text and its lines' time stamps, and the server's own
// lines (its saves, the minutes' summaries, the bystander's login).
constexpr size_t STAMP_BYTES = 22;
constexpr size_t LOG_BYTES_A_MINUTE =
    KEYS * (LOG_BYTES_PER_MINUTE + PLAYER_LOG_LINES_PER_MINUTE * STAMP_BYTES) + 16 * 1024;
// The chat log: each account's speech, with the stamp, the name and the channel around
// each line.
constexpr size_t CHAT_LOG_BYTES_A_MINUTE = ACCOUNTS * (PLAYER_CHAT_BYTES_PER_MINUTE + PLAYER_CHAT_LINES_PER_MINUTE * 64);
// The bystander: each flooder's speech and emotes, with the name and colour around each
// line, and the small lines of players coming, going, turning and lighting up in his view.
constexpr size_t BYSTANDER_BYTES_A_MINUTE =
    2 * FLOODERS * (PLAYER_CHAT_BYTES_PER_MINUTE + PLAYER_CHAT_LINES_PER_MINUTE * 32) + 128 * 1024;
// The tables: each account's global chat lines, a row for each other server, and a few
// rows besides (an ignore row, the minute's merchant dump).
constexpr long TABLE_ROWS_A_MINUTE =
    static_cast<long>(ACCOUNTS * PLAYER_CHAT_LINES_PER_MINUTE * std::size(CHAT_SERVER_TAGS)) + 50;

size_t file_size(const std::string& path) { return slurp(path).size(); }

std::string big(char c) { return std::string(900, c); }

// One visit of a flooder: every letter the client sends, with words that pass and words
// that do not; the commands; the speech.
std::vector<std::string> burst() {
  std::vector<std::string> lines = {
      "#",          "$ 7 7 1 0 0 0",  "* junk",       "+",           "B 1 1",          "F",
      "G",          "H 1 1 1",        "I",            "J 1 2",       "M 1 7 7 1",      "S 7 7",
      "U 1 7 7 1 0", "X",             "Y 1 2",        "Z",           "^ i",            "a n 1 2",
      "b 1",        "c m 1",          "c q",          "d 7 7 2 1",   "d 7 7 3039 1",   "e",
      "f 1",        "g 7 7 1 0",      "h 7 7 1 1",    "i",           "j 1 1 1",        "m 1",
      "n w 1 x",    "r 1",            "r 2",          "s 7 7",       "t 7 7 1 1",      "z 1",
      "z 0",        "|",              "~ junk",       "C again",     "E " + big('e'),  "T " + big('t'),
      "T /g " + big('g'), "T /msg Watcher " + big('w'), "T /me " + big('m'), "T /t " + big('r'),
      "T /p " + big('p'), "T /c " + big('c'), "T /roll", "T /invite Watcher", "T /trade Watcher",
      "T /who", "T /nosuchword " + big('n'), "T /ignore Watcher", "T /unignore Watcher", "T /ping " + big('q'),
      "T /g x;/msg Watcher y;roll", "T /customtitle " + big('u'), "T /sign " + big('s'), "T /buffs",
      "T /sendcoins 1", "T /withdraw", "T /global 0", "T /global 1", "T /bind", "T /pvp",
  };
  return lines;
}

// Each peer's thread scrambles its packets with random keys drawn from a stream of its own:
// the game's one stream is the test's main thread's.
void flood_in_the_game(int port, int n, const std::atomic<bool>& stop) {
  const platform::ThreadRandomStream own_stream(static_cast<uint32_t>(n) + 1);
  const std::string account = "flood" + std::to_string(n), name = "Flood" + std::string(1, static_cast<char>('a' + n));
  const std::vector<std::string> lines = burst();
  bool made = false;
  while (!stop) {
    TestClient c;
    LoginWords words = made ? LoginWords::existing(account, account + "-pw", name)
                            : LoginWords::creating(account, account + "-pw", name, 0, 0, 0x200, 'M');
    if (c.log_in(port, words) != "C0") {
      platform::sleep_ms(20);
      continue;
    }
    made = true;
    StartOfGame start;
    if (!c.read_start_of_game(start)) continue;
    for (int round = 0; round < 3 && !stop; ++round)
      for (const std::string& line : lines) c.send(line);
    c.send("q");
  }
}

void flood_before_login(int port, int n, const std::atomic<bool>& stop) {
  const platform::ThreadRandomStream own_stream(static_cast<uint32_t>(FLOODERS + n) + 1);
  LoginWords wrong = LoginWords::existing("flood" + std::to_string(n), "not-the-password", "Nobody");
  while (!stop) {
    TestClient c;
    if (!c.connect(port) || c.read_ack() != 0) {
      platform::sleep_ms(20);
      continue;
    }
    for (int i = 0; i < 20; ++i) c.send("Z " + std::string(200, 'z'));
    c.send(std::string(1, 'a') + " " + big('j'));
    c.send(wrong.line());
    c.send_raw("XXXXXX");
  }
}

// The rows of each table, by name.
std::map<std::string, long> rows_of_every_table() {
  std::map<std::string, long> rows;
  for (const std::string& table : TestMariaDb::tables())
    rows[table] = std::atol(test_mariadb().value("select count(*) from " + table).c_str());
  return rows;
}

class FloodOfEveryPath : public ServerWithDatabase {};

TEST_F(FloodOfEveryPath, TenPeersForAMinuteGrowTheFilesTablesAndABystandersLinesByABound) {
  for (int n = 0; n < FLOODERS; ++n) add_account("flood" + std::to_string(n), "flood" + std::to_string(n) + "-pw");
  add_account("watcher", "watcher-pw");
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Connected to the database")) << server.log();
  TestClient watcher;
  ASSERT_TRUE(enter(watcher, new_warrior("watcher", "watcher-pw", "Watcher")));

  const size_t log_before = file_size(server.path("sv_log.txt")), chat_before = file_size(server.path("chat.txt"));
  const std::map<std::string, long> rows_before = rows_of_every_table();
  std::atomic<bool> stop{false};
  size_t received = 0, received_lines = 0;
  std::thread reader([&] {
    for (std::string line; !stop;)
      if (watcher.receive(line, 200)) {
        received += line.size() + 1;
        ++received_lines;
      }
  });
  std::vector<std::thread> peers;
  for (int n = 0; n < FLOODERS; ++n) peers.emplace_back(flood_in_the_game, server.port(), n, std::cref(stop));
  for (int n = 0; n < JUNK_PEERS; ++n) peers.emplace_back(flood_before_login, server.port(), n, std::cref(stop));
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(FLOOD_SECONDS));
  stop = true;
  for (std::thread& t : peers) t.join();
  reader.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Everything the server had for him before his own line.
  watcher.send("E done");
  for (std::string line; watcher.receive(line, 20000) && line != "M \x17Watcher done";) {
    received += line.size() + 1;
    ++received_lines;
  }
  ASSERT_TRUE(server.running()) << server.log();
  const size_t log_grew = file_size(server.path("sv_log.txt")) - log_before;
  const size_t chat_grew = file_size(server.path("chat.txt")) - chat_before;
  long rows_grew = 0;
  std::string by_table;
  for (const auto& [table, rows] : rows_of_every_table()) {
    const long grew = rows - rows_before.at(table);
    rows_grew += grew;
    if (grew != 0) by_table += " " + table + " +" + std::to_string(grew);
  }
  // The budgets' minutes the flood and the reading after it can fall in: any stretch of time
  // meets its whole minutes and one more at each end.
  const size_t minutes = static_cast<size_t>(seconds / 60) + 2;
  std::printf("flood of %.1f s: sv_log.txt +%zu bytes, chat.txt +%zu bytes, tables +%ld rows (%s), "
              "the bystander %zu bytes in %zu lines\n",
              seconds, log_grew, chat_grew, rows_grew, by_table.c_str(), received, received_lines);
  EXPECT_LE(log_grew, LOG_BYTES_A_MINUTE * minutes);
  EXPECT_LE(chat_grew, CHAT_LOG_BYTES_A_MINUTE * minutes);
  EXPECT_LE(rows_grew, TABLE_ROWS_A_MINUTE * static_cast<long>(minutes));
  EXPECT_LE(received, BYSTANDER_BYTES_A_MINUTE * minutes);
}

}  // namespace

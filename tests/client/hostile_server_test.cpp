// A server that tries to hold the client: a small batch that inflates to a million empty
// lines, a file transfer that answers every request for a chunk with a damaged frame or a
// chunk of one byte, an inventory sync that never ends. The client must come back to the
// socket within a few passes, give up each exchange within its bound, and keep sending its
// keep-alive while an exchange holds up the main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/initial_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "tests/client/dispatch_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// A frame whose end mark is wrong: the client drops it and everything waiting behind it.
const std::string DAMAGED_FRAME = std::string("\x01" "0003" "\x02" "abcX");

// The server's side of an exchange, on a thread of its own: every "*" the client sends is
// answered with answer(n) (n counting from 0), the program's clock moved on by `step_ms`
// first, until the client sends anything else but a keep-alive, stops asking for a second,
// or `max_answers` have been given. What it received is kept with the clock at the time.
class AnsweringServer {
 public:
  struct Received {
    std::string line;
    int64_t at;
  };

  AnsweringServer(ScriptedPeer& peer, std::function<void(ScriptedPeer&, int)> answer, int64_t step_ms,
                  int max_answers)
      : thread_([this, &peer, answer, step_ms, max_answers] {
          std::string line;
          while (peer.receive(line, 1000)) {
            received.push_back({line, platform::now_ms()});
            if (line == "+") continue;
            if (line != "*" || answers == max_answers) return;
            platform::set_fake_clock(platform::now_ms() + step_ms);
            answer(peer, answers++);
          }
        }) {}
  ~AnsweringServer() { join(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

  int count(const std::string& line) const {
    return static_cast<int>(std::count_if(received.begin(), received.end(), [&](const Received& r) { return r.line == line; }));
  }
  // The longest time between the start (`from`) and a keep-alive, between two of them, and
  // from the last to the last line received.
  int64_t longest_without_keep_alive(int64_t from) const {
    int64_t last = from, longest = 0;
    for (const Received& r : received) {
      longest = std::max(longest, r.at - last);
      if (r.line == "+") last = r.at;
    }
    return longest;
  }

  std::vector<Received> received;
  int answers = 0;

 private:
  std::thread thread_;
};

class HostileServer : public DispatchTest {
 protected:
  HostileServer() { in_game = true; }
  ~HostileServer() override { platform::set_fake_clock(T0); }

  static std::string log() { return slurp("cl_log.txt"); }
};

TEST_F(HostileServer, ABatchOfEmptyLinesCostsNothing) {
  // About 1 KB on the wire, 999,000 separators inflated.
  const std::string batch = "*" + deflate(std::string(999000, '\x05'));
  ASSERT_LT(batch.size(), 2000u);
  peer_.send(batch);
  peer_.send("M after");
  bool seen = false;
  int passes = 0;
  for (; passes < 100 && !seen; ++passes) {
    ASSERT_TRUE(client.pass_work());
    EXPECT_LE(dispatch.grouped_messages.size(), 1u);
    for (const std::string& m : shown()) seen = seen || m == "after";
  }
  EXPECT_TRUE(seen);
  EXPECT_LE(passes, 3) << "the next line of the socket is read within a few passes";
  EXPECT_NE(log().find("batch of 999001 lines: 0 beyond the first 0 and 999001 empty ones left out"), std::string::npos);
}

TEST_F(HostileServer, ABatchQueuesAtMostItsBound) {
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i) lines.push_back("M " + std::to_string(i));
  line(batch_of(lines));
  ASSERT_EQ(dispatch.grouped_messages.size(), 4096u);
  EXPECT_EQ(dispatch.grouped_messages.back(), "M 0");
  EXPECT_EQ(dispatch.grouped_messages.front(), "M 4095");
  EXPECT_NE(log().find("batch of 5000 lines: 904 beyond the first 4096 and 0 empty ones left out"), std::string::npos);
}

struct TransferCase {
  const char* label;
  std::function<void(ScriptedPeer&, int)> answer;
  int max_asks;  // requests for a chunk the client makes at most
  const char* logged;
};

TEST_F(HostileServer, AnEndlessTransferIsGivenUpWithinItsBound) {
  // A file the client takes has at most 30000 bytes: eleven chunks.
  client_config.set("max_received_file_size", 30000);
  const TransferCase cases[] = {
      {"damaged frames", [](ScriptedPeer& p, int) { p.send_raw(DAMAGED_FRAME); }, 21,
       "abandoned: 21 damaged chunks in a row"},
      {"one byte a chunk", [](ScriptedPeer& p, int) { p.send(deflate("x")); }, 12, "abandoned: more than 11 chunks"},
      {"chunks that do not inflate", [](ScriptedPeer& p, int) { p.send("not compressed"); }, 12,
       "abandoned: more than 11 chunks"},
      {"damage between chunks", [](ScriptedPeer& p, int n) {
         if (n % 2 == 0) p.send_raw(DAMAGED_FRAME); else p.send(deflate("x"));
       }, 24, "abandoned: more than 11 chunks"},
  };
  for (const TransferCase& c : cases) {
    dispatch.data_file_errors = 0;
    dispatch.failed_data_files = 0;
    peer_.send("FILE dat/mobnames.txt 1234 1");
    AnsweringServer server(peer_, c.answer, 0, 1000);
    line("Y 16");
    server.join();
    EXPECT_LE(server.count("*"), c.max_asks) << c.label;
    EXPECT_EQ(server.received.back().line, checksum_line()) << c.label << ": given up and asked for again";
    EXPECT_EQ(dispatch.data_file_errors, 1) << c.label;
    EXPECT_NE(log().find(std::string("file transfer of [dat/mobnames.txt] ") + c.logged), std::string::npos) << c.label;
  }
  EXPECT_FALSE(quit_flag);
}

TEST_F(HostileServer, ASlowTransferKeepsTheConnectionAlive) {
  // Half a second a chunk, 21 chunks: the keep-alive goes on every three seconds.
  client_config.set("max_received_file_size", 60000);
  peer_.send("FILE cmaps/lvl001.map 1234 1");
  AnsweringServer server(peer_, [](ScriptedPeer& p, int) { p.send(deflate("x")); }, 500, 1000);
  line("K 1 1 1 7 7 1234 0");
  server.join();
  EXPECT_LE(server.count("*"), 22);
  EXPECT_GE(server.count("+"), 3);
  EXPECT_LE(server.longest_without_keep_alive(T0), 3500);
  EXPECT_TRUE(quit_flag) << "a level that cannot be fetched ends the game";
}

struct SyncCase {
  const char* label;
  std::function<void(ScriptedPeer&, int)> answer;
  int max_asks;
};

TEST_F(HostileServer, AnEndlessSyncFailsWithinItsBound) {
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += "1@1:";
  const SyncCase cases[] = {
      // 20 pieces fill what a sync takes; 21 more that bring nothing end it.
      {"entries without end", [thousand](ScriptedPeer& p, int) { p.send(deflate(thousand)); }, 42},
      {"pieces that do not inflate", [](ScriptedPeer& p, int) { p.send("not compressed"); }, 22},
      {"pieces without an entry", [](ScriptedPeer& p, int) { p.send(deflate("x")); }, 22},
  };
  for (const SyncCase& c : cases) {
    quit_flag = false;
    AnsweringServer server(peer_, c.answer, 250, 1000);
    const int64_t start = platform::now_ms();
    line("h 0");
    server.join();
    EXPECT_LE(server.count("*"), c.max_asks) << c.label;
    EXPECT_LE(server.longest_without_keep_alive(start), 3250) << c.label;
    EXPECT_EQ(server.received.back().line, "q") << c.label;
    EXPECT_TRUE(quit_flag) << c.label;
    EXPECT_FALSE(inventory_synced) << c.label;
    EXPECT_EQ(Lines{"Failed to sync inventory; please reconnect."}, shown()) << c.label;
  }
  EXPECT_LE(inventory.get_qty(Item(1)), 20000) << "no more entries than a sync takes";
}

TEST_F(HostileServer, LongTextsAreCutToWhatTheClientKeeps) {
  // A book of 999,000 bytes, a title of 200,000 and a level named with 200,000.
  line("q" + deflate(std::string(999000, 'b')));
  EXPECT_EQ(display_.book.size(), 100000u);
  line("n " + std::string(200000, 't'));
  EXPECT_EQ(me.title, std::string(100, 't'));

  std::filesystem::create_directories("cmaps");
  CMap level;
  level.set_size(20, 20, false);
  level.level = 1;
  level.name = std::string(200000, 'N');
  const std::string bytes = level.level_file_bytes();
  spit("cmaps/lvl001.map", bytes);
  shown();
  me.map_level = 0;  // from another level, so that it is announced
  line(sprintf_to_string("K 0 1 1 5 6 %x 0", crc32_bzip2(bytes.data(), bytes.size())));
  EXPECT_EQ(cmap.get_name(), std::string(100, 'N'));
  const Lines messages = shown();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "Entering " + std::string(100, 'N'));
}

}  // namespace

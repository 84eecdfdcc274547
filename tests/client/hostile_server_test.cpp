// A server that tries to hold the client: a small batch that inflates to a million empty
// lines, a file transfer that answers every request for a chunk with a damaged frame or a
// chunk of one byte, an inventory sync that never ends. The client must come back to the
// socket within a few passes, give up each exchange within its bound, and keep sending its
// keep-alive while an exchange holds up the main loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/dispatcher.h"
#include "client/initial_state.h"
#include "client/input_state.h"
#include "client/list_fill.h"
#include "client/local_player.h"
#include "client/log_budget.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "client/registry/party.h"
#include "client/server_list_limits.h"
#include "client/server_text_limits.h"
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
// first, until the client sends anything else but a keep-alive, hangs up, or `max_answers`
// have been given, or the test has ended the exchange (join) and the client's last lines
// are read. What it received is kept with the clock at the time. However late a loaded
// machine runs the client, its next line is waited for: only the exchange's end stops that.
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
          for (;;) {
            // Whatever the client sent before the exchange ended is in the socket already:
            // a wait begun after the end that finds nothing finds nothing more to come.
            const bool ended = exchange_ended_;
            if (!peer.receive(line, POLL_MS)) {
              if (ended || peer.closed()) return;
              continue;
            }
            received.push_back({line, platform::now_ms()});
            if (line == "+") continue;
            if (line != "*" || answers == max_answers) return;
            platform::set_fake_clock(platform::now_ms() + step_ms);
            answer(peer, answers++);
          }
        }) {}
  ~AnsweringServer() { join(); }
  // The exchange on the client's side has ended: the thread reads what is left and stops.
  void join() {
    exchange_ended_ = true;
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
  static constexpr int POLL_MS = 50;
  std::atomic<bool> exchange_ended_{false};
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

// ---- the second round: far-off places, lists that cost the square of their length, names
// of any length, logs without a bound

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A view line of one object, and a being's move, to (x, y) of level 1.
std::string view_line(int id, int x, int y) {
  return "G1\x1e" + encode_b222(id) + " " + Item::compact_str(Item(0x100)) + " " + encode_b222(x) + " " + encode_b222(y) +
         " " + encode_b222(0);
}
std::string being_move(int id, int x, int y) {
  return "o " + encode_b222(id) + " " + encode_b222(x) + " " + encode_b222(y) + " " + encode_b222(1) + " " +
         Item::compact_str(Item(0x100)) + " " + encode_b222(0) + " " + encode_b222(100) + " " + encode_b222(0) + " 0";
}

TEST_F(HostileServer, PlacesOnNoCellOfALevelAreNotTaken) {
  // The last cell of the largest level is taken.
  line("p 1 1 ff 100 249 249 1 0 100 0 5");
  ASSERT_EQ(1, party::count());
  EXPECT_EQ(249, party::at(0).x);
  EXPECT_EQ(249, party::at(0).y);
  line("p 1 1 ff 100 8 9 1 0 100 0 5");
  // The party member in view, where a move would take him.
  line(view_line(1, 8, 9));
  ASSERT_NE(nullptr, objlist.find_id(1));
  const char* far = "2000000000";
  struct Case {
    const char* label;
    std::string line;
  };
  const Case cases[] = {
      {"party line", sprintf_to_string("p 1 1 ff 100 %s 9 1 0 100 0 5", far)},
      {"party line, negative", "p 1 1 ff 100 8 -2000000000 1 0 100 0 5"},
      {"party line, just past the edge", "p 1 1 ff 100 250 9 1 0 100 0 5"},
      {"party line, just past the edge down", "p 1 1 ff 100 8 250 1 0 100 0 5"},
      {"party line, just before the start", "p 1 1 ff 100 -1 9 1 0 100 0 5"},
      {"view record", view_line(1, -2000000000, 9)},
      {"view record, just past the edge", view_line(1, 250, 9)},
      {"view record, just past the edge down", view_line(1, 8, 250)},
      {"being's move", being_move(1, 2000000000, 9)},
      {"being's move, just past the edge", being_move(1, 250, 9)},
      {"being's move, just past the edge down", being_move(1, 8, 250)},
  };
  for (const Case& c : cases) {
    line(c.line);
    ASSERT_EQ(1, party::count()) << c.label;
    EXPECT_EQ(8, party::at(0).x) << c.label;
    EXPECT_EQ(9, party::at(0).y) << c.label;
    for (const item_list_node* n = objlist.head; n; n = n->next) {
      EXPECT_LT(n->x, MAX_MAP_SIZE) << c.label;
      EXPECT_LT(n->y, MAX_MAP_SIZE) << c.label;
    }
  }
  EXPECT_NE(log().find("party member 1 at 2000000000,9 refused"), std::string::npos);

  // The player's own place: a move's answer, a refresh and a level entry.
  me.x = 7;
  me.y = 7;
  input_state.server_x = input_state.server_y = 7;
  for (const int far_x : {2000000000, 250}) {
    line(sprintf_to_string("m -1 %d 5 1 0", far_x));
    line("R" + encode_b222(far_x == 250 ? 250 : -2000000000) + " " + encode_b222(5) + " " + encode_b222(1));
    line(sprintf_to_string("K 0 1 1 %d 5 0 0", far_x == 250 ? 250 : 70000));
  }
  EXPECT_EQ(7, me.x);
  EXPECT_EQ(7, me.y);
  EXPECT_EQ(7, input_state.server_x);
  EXPECT_EQ(7, input_state.server_y);
}

// The nodes a "u" line of `entries` entries makes the client visit.
int64_t visits_of_buy_list(int entries) {
  selection_list.clear();
  std::string text = "u";
  for (int i = 0; i < entries; ++i) text += sprintf_to_string(":%x 1 %d u", 0x100 + i % 2000, i);
  text.pop_back();
  const int64_t before = list_fill_visits;
  process_pkt(text);
  return list_fill_visits - before;
}

TEST_F(HostileServer, AListCostsItsLengthAndHoldsItsBound) {
  const int64_t thousand = visits_of_buy_list(1000), ten_thousand = visits_of_buy_list(10000),
                hundred_thousand = visits_of_buy_list(100000);
  EXPECT_EQ(MAX_SERVER_LIST_ENTRIES, selection_list.count);
  // Each entry is one step, whatever the list holds already.
  EXPECT_LE(thousand, 2 * 1000);
  EXPECT_LE(ten_thousand, 2 * 10000);
  EXPECT_LE(hundred_thousand, 2 * 100000);
  EXPECT_EQ(1, count_of(log(), "the side panel's list holds its bound of 6000 entries: 94000 more from the server dropped"));
  // The entries stand in the server's order with their prices.
  const item_list_node* n = selection_list.head;
  for (int i = 0; i < 3 && n; ++i, n = n->next) EXPECT_EQ(i, n->slot);

  // A flood of one-entry lines stops at the bound too, and says so once.
  selection_list.clear();
  for (int i = 0; i < MAX_SERVER_LIST_ENTRIES + 500; ++i) line(sprintf_to_string("c %x 1 1 0 1000@%s", 0x100 + i % 2000, std::string(5000, 'r').c_str()));
  EXPECT_EQ(MAX_SERVER_LIST_ENTRIES, selection_list.count);
  EXPECT_EQ(MAX_RECIPE_TEXT, selection_list.head->text.size());
  EXPECT_EQ(1, count_of(log(), "the side panel's list holds its bound of 6000 entries: 1 more"));

  // The objects in view: a line of 100,000 records holds the bound as well.
  std::string view = "F100000";
  for (int i = 0; i < 100000; ++i)
    view += "\x1e" + encode_b222(-1) + " " + Item::compact_str(Item(0x100 + i % 100)) + " " + encode_b222(i % 250) + " " +
            encode_b222(i / 250 % 250) + " " + encode_b222(0);
  const int64_t before = list_fill_visits;
  line(view);
  EXPECT_EQ(MAX_VIEW_OBJECTS, objlist.count);
  EXPECT_LE(list_fill_visits - before, 2 * 100000);
}

TEST_F(HostileServer, ASyncAndItsRemovalCostTheirLength) {
  // 20,000 entries of different items in 40 pieces, then the sync again, which first takes
  // every carried item away.
  for (int round = 0; round < 2; ++round) {
    const int64_t before = list_fill_visits;
    AnsweringServer server(peer_, [](ScriptedPeer& p, int n) {
      if (n == 40) {
        p.send("EI");
        return;
      }
      std::string piece;
      for (int i = 0; i < 500; ++i) piece += sprintf_to_string("%x@1:", 0x100 + (n * 500 + i) % 3000 + ((n * 500 + i) / 3000 << 12));
      p.send(deflate(piece));
    }, 0, 1000);
    line("h 0");
    server.join();
    EXPECT_TRUE(inventory_synced);
    EXPECT_EQ(20000, inventory.count);
    EXPECT_LE(list_fill_visits - before, 3 * 20000) << "round " << round;
    sent();
  }
}

TEST_F(HostileServer, NamesAreKeptToTheirLength) {
  const std::string name(900000, 'N');
  line("i\t150\tn\t" + name + "?\t0\t0");
  EXPECT_EQ(std::string(MAX_NAME_TEXT, 'N'), ids::get_name(150));
  EXPECT_EQ("?", ids::get_suffix(150));
  line("i\t50\tn\tNobody\t0\t0");
  EXPECT_EQ("", ids::get_name(50)) << "ids 5 to 99 are never given out";
  line("i\t0\tn\t" + name + "\t0\t0");
  EXPECT_EQ(std::string(MAX_NAME_TEXT, 'N'), me.name);
  line("W0" + name + " hello");
  EXPECT_EQ(std::string(MAX_NAME_TEXT, 'N'), dispatch.last_whisperer);
}

TEST_F(HostileServer, LogsHoldTheirBudget) {
  client_config.set("log_chat", 1);
  const std::string chat = "Mc" + std::string(1000, 'c');
  // Three budgets' worth of each log: the chat log from the server's lines, the log from
  // whatever handlers write there (a kilobyte appended, standing in for them).
  const std::string logged(1000, 'l');
  for (uintmax_t written = 0; written < 3 * LOG_BUDGET_BYTES; written += 1000) {
    std::ofstream("cl_log.txt", std::ios::app) << logged << '\n';
    line(chat);
  }
  for (const char* log_name : {"cl_log.txt", "msglog.txt"}) {
    const std::string name = log_name;
    for (const std::string& file : {name, old_log_name(name)}) {
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      EXPECT_LE(std::filesystem::file_size(file), LOG_BUDGET_BYTES + 2100) << file;
    }
    EXPECT_NE(slurp(name).find(name + " passed its budget of 1048576 bytes: its earlier lines are in " + old_log_name(name)),
              std::string::npos)
        << name;
  }
}

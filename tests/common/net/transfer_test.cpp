#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "common/config.h"
#include "common/encoding.h"
#include "common/net/transfer.h"
#include "net_fixture.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "platform/random.h"

namespace {

using nettest::NetTest;

// A server slot 0 and a connected client; file tests run in a temp working folder.
class TransferTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
    accept_into(0);
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    old_cwd = buf;
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(platform::make_directories("dat"));
  }
  void TearDown() override {
    if (chdir(old_cwd.c_str()) != 0) ADD_FAILURE() << "chdir back failed";
    NetTest::TearDown();
  }

  // Runs the server's side in a child process: `start` queues whatever it likes, then
  // the child answers "*" with one queued message and "**" with all that remain, as
  // the server's packet handler does, until the client has released everything.
  void serve(const std::function<void(Socket&)>& start) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      start(server);
      int64_t until = platform::now_ms() + 10000;
      std::string in;
      while (platform::now_ms() < until) {
        int r = server.get_message(0, in);
        if (r == -1) {
          platform::wait_readable(server.sock[0], 5);
          continue;
        }
        if (r < 0) break;
        if (r == 1 && !in.empty() && in[0] == '*') {
          if (in == "**") {
            while (server.send_next_queued(0)) {
            }
            // What was sent stays readable: the parent still holds the connection.
            _exit(0);
          }
          server.send_next_queued(0);
        }
      }
      _exit(1);
    }
    child = pid;
  }

  int child_status() {
    int status = -1;
    waitpid(child, &status, 0);
    return status;
  }

  std::string receive_client() {
    std::string out;
    EXPECT_GE(client.sckRecv(0, out, true), 0);
    return out;
  }

  Socket client{0};
  std::string old_cwd;
  pid_t child = -1;
};

std::string varied_bytes(size_t n, uint32_t seed) {
  platform::Rand15 r(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(r.next() & 255);
  return s;
}

TEST_F(TransferTest, NestedGroupsSendOneBatchPerConnectionAtTheOutermostClose) {
  server.group_send_flush();
  EXPECT_EQ(server.group_depth, 0) << "an unmatched close is harmless";
  server.set_group_send();
  server.set_group_send();
  server.sckSend(0, std::string());
  EXPECT_EQ(server.group_buffer[0], "") << "an empty first message is lost";
  server.sckSend(0, "A");
  server.sckSend(0, "B");
  server.sckSend(0, std::string("C"));
  server.group_send_flush();
  EXPECT_EQ(server.group_depth, 1);
  std::string out;
  EXPECT_EQ(client.sckRecv(0, out, false), -1) << "an inner close sends nothing";
  server.group_send_flush();
  ASSERT_GT(client.sckRecv(0, out, true), 0);
  EXPECT_EQ(out, "*" + deflate(std::string("A\x05" "B\x05" "C")));
  std::deque<std::string> queue;
  EXPECT_EQ(unpack_batch(out, queue), 3);
  EXPECT_EQ(queue, (std::deque<std::string>{"A", "B", "C"}));

  server.set_group_send();
  server.sckSend(0, "D");
  server.sckSend(0, std::string());
  server.group_send_flush();
  ASSERT_GT(client.sckRecv(0, out, true), 0);
  queue.clear();
  unpack_batch(out, queue);
  EXPECT_EQ(queue, (std::deque<std::string>{"D", ""})) << "a later empty message is an empty piece";
}

// A connection closed while a group is open takes what the group gathered for it along:
// none of it may reach whoever gets the slot next.
TEST_F(TransferTest, ClosingAConnectionDropsWhatTheGroupGatheredForIt) {
  server.set_group_send();
  server.sckSend(0, "meant for the one who left");
  ASSERT_FALSE(server.group_buffer[0].empty());
  server.close_connection(0);
  EXPECT_TRUE(server.group_buffer[0].empty());
  server.group_send_flush();
}

// A payload that holds the batch separator cannot travel inside a batch: the pieces before
// it go as one batch, it follows on its own, the group goes on after it.
TEST_F(TransferTest, APayloadHoldingTheSeparatorLeavesTheGroupInItsPlace) {
  const std::string window = std::string("q\x78\x05\x01") + '\0' + "z";
  server.set_group_send();
  server.sckSend(0, "A");
  server.sckSend(0, window);
  server.sckSend(0, "B");
  server.group_send_flush();
  std::deque<std::string> received;
  std::string out;
  while (received.size() < 3) {
    ASSERT_GT(client.sckRecv(0, out, true), 0) << "after " << received.size();
    if (out[0] == '*')
      unpack_batch(out, received);
    else
      received.push_back(out);
  }
  EXPECT_EQ(received, (std::deque<std::string>{"A", window, "B"}));
}

TEST_F(TransferTest, LargeBurstIsSplitIntoSeveralBatchesThatEachFitAFrame) {
  std::vector<std::string> sent;
  server.set_group_send();
  for (int i = 0; i < 300; ++i) {
    std::string payload = varied_bytes(1000, static_cast<uint32_t>(i + 1));
    for (char& c : payload)
      if (c == PKT_BATCH_SEPARATOR) c = 'S';
    sent.push_back(payload);
    server.sckSend(0, payload);
  }
  server.group_send_flush();
  std::deque<std::string> received;
  int frames = 0;
  while (received.size() < sent.size()) {
    std::string out;
    ASSERT_GT(client.sckRecv(0, out, true), 0) << "after " << received.size();
    ASSERT_EQ(out[0], '*');
    ++frames;
    ASSERT_GT(unpack_batch(out, received), 0);
  }
  EXPECT_GE(frames, 5);
  EXPECT_EQ(std::vector<std::string>(received.begin(), received.end()), sent);
  EXPECT_EQ(log_text().find("too long"), std::string::npos);
}

// A long list asked for again is compressed once; any change to it is compressed anew,
// and every copy the client gets unpacks to what was sent.
TEST_F(TransferTest, ALargeBatchSentAgainAsItWasIsCompressedOnce) {
  auto list = [](char price_digit) {
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) lines.push_back("u:" + std::to_string(0x700 + i) + " 1 " + price_digit + "0 sword");
    return lines;
  };
  struct Case {
    char price_digit;
    uint64_t compressed;  // batches compressed for the list
  } cases[] = {{'5', 1}, {'5', 0}, {'6', 1}, {'5', 1}, {'5', 0}};
  for (const Case& c : cases) {
    const std::vector<std::string> sent = list(c.price_digit);
    const uint64_t before = batches_compressed;
    server.set_group_send();
    for (const std::string& line : sent) server.sckSend(0, line);
    server.group_send_flush();
    EXPECT_EQ(c.compressed, batches_compressed - before) << c.price_digit;
    std::deque<std::string> received;
    while (received.size() < sent.size()) {
      std::string out;
      ASSERT_GT(client.sckRecv(0, out, true), 0) << "after " << received.size();
      ASSERT_GT(unpack_batch(out, received), 0);
    }
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.end()), sent) << c.price_digit;
  }
  // A short batch is cheap to compress and is never kept.
  const uint64_t before = batches_compressed;
  for (int i = 0; i < 2; ++i) {
    server.set_group_send();
    server.sckSend(0, "short");
    server.group_send_flush();
    std::string out;
    ASSERT_GT(client.sckRecv(0, out, true), 0);
  }
  EXPECT_EQ(2u, batches_compressed - before);
}

TEST_F(TransferTest, FileIsQueuedInChunksOfThreeThousandBytes) {
  struct Case {
    size_t size;
    size_t queued;  // chunks and the end mark
  } cases[] = {{0, 1}, {3000, 2}, {3001, 3}, {7000, 4}};
  for (const Case& c : cases) {
    std::string content = varied_bytes(c.size, 3);
    ASSERT_TRUE(platform::write_file_atomically("src.bin", content));
    uint32_t crc = crc32_bzip2(content.data(), content.size());
    server.out_queue[0].clear();
    EXPECT_EQ(server.send_file(0, "src.bin", "cmaps/lvl001.map", -1), 1);
    ASSERT_EQ(server.out_queue[0].size(), c.queued) << c.size;
    EXPECT_EQ(server.out_queue[0].back(), "_END_OF_FILE_");
    std::string joined;
    for (size_t i = 0; i + 1 < c.queued; ++i) joined += inflate(server.out_queue[0][i]);
    EXPECT_EQ(joined, content);
    char header[64];
    std::snprintf(header, sizeof header, "FILE cmaps/lvl001.map %x 1", crc);
    EXPECT_EQ(receive_client(), header);

    server.out_queue[0].clear();
    EXPECT_EQ(server.send_file(0, "src.bin", "cmaps/lvl001.map", static_cast<int32_t>(crc)), 0);
    EXPECT_TRUE(server.out_queue[0].empty());
    std::snprintf(header, sizeof header, "FILE cmaps/lvl001.map %x 0", crc);
    EXPECT_EQ(receive_client(), header);
  }
  EXPECT_EQ(server.send_file(0, "missing.bin", "dat/tiles.txt", -1), -2);
  // A folder opens here but is no file: nothing is announced or queued.
  server.out_queue[0].clear();
  EXPECT_EQ(server.send_file(0, "dat", "dat/tiles.txt", -1), -2);
  EXPECT_TRUE(server.out_queue[0].empty());
  std::string out;
  EXPECT_EQ(client.sckRecv(0, out, false), -1) << "no header was sent";
}

TEST_F(TransferTest, FileArrivesWholeBehindTheAnnouncementAndBeforeLaterLines) {
  std::string content = varied_bytes(10000, 11);
  ASSERT_TRUE(platform::write_file_atomically("server_copy.bin", content));
  serve([](Socket& s) {
    // The server announces the file inside a group and sends a chat line while the
    // transfer is queued: the line must come after the file, the header right after "Y".
    s.set_group_send();
    s.sckSend(0, "Y 0");
    s.send_file(0, "server_copy.bin", "dat/tiles.txt", -1);
    s.sckSend(0, "M chat line");
    s.group_send_flush();
  });
  std::deque<std::string> pending;
  ASSERT_EQ(unpack_batch(receive_client(), pending), 1);
  EXPECT_EQ(pending.front(), "Y 0");
  EXPECT_EQ(recv_file(client), 0);
  EXPECT_EQ(slurp("dat/tiles.txt"), content);
  std::deque<std::string> later;
  ASSERT_EQ(unpack_batch(receive_client(), later), 1);
  EXPECT_EQ(later.front(), "M chat line");
  EXPECT_EQ(child_status(), 0);
}

TEST_F(TransferTest, DamagedTransferLeavesTheOldFileInPlace) {
  ASSERT_TRUE(platform::write_file_atomically("dat/spells.txt", "old contents\n"));
  ASSERT_TRUE(platform::write_file_atomically("server_copy.bin", varied_bytes(7000, 5)));
  serve([](Socket& s) {
    s.send_file(0, "server_copy.bin", "dat/spells.txt", -1);
    s.out_queue[0][1] = deflate(std::string(3000, 'z'));  // a chunk spoilt on the way
  });
  EXPECT_EQ(recv_file(client), 1);
  EXPECT_EQ(slurp("dat/spells.txt"), "old contents\n");
  EXPECT_EQ(platform::list_directory("dat"), std::vector<std::string>{"spells.txt"});
  EXPECT_EQ(child_status(), 0);
}

TEST_F(TransferTest, RefusedNameIsPulledAndDiscardedSoTheStreamStaysInStep) {
  ASSERT_TRUE(platform::write_file_atomically("server_copy.bin", varied_bytes(4000, 9)));
  serve([](Socket& s) {
    s.send_file(0, "server_copy.bin", "../escaped.txt", -1);
    s.sckSend(0, "M after the file");
  });
  EXPECT_EQ(recv_file(client), -2);
  EXPECT_EQ(receive_client(), "M after the file");
  EXPECT_FALSE(platform::file_exists("../escaped.txt"));
  EXPECT_NE(log_text().find("refused file transfer to [../escaped.txt]"), std::string::npos);
  EXPECT_EQ(child_status(), 0);
}

// A server that sends more than the client takes: the transfer is abandoned and logged,
// the old file kept.
TEST_F(TransferTest, FileLargerThanTheClientTakesIsAbandoned) {
  ASSERT_TRUE(platform::write_file_atomically("dat/tiles.txt", "old tiles\n"));
  ASSERT_TRUE(platform::write_file_atomically("server_copy.bin", varied_bytes(20000, 13)));
  client_config.set("max_received_file_size", 10000);
  serve([](Socket& s) { s.send_file(0, "server_copy.bin", "dat/tiles.txt", -1); });
  EXPECT_EQ(recv_file(client), -1);
  client_config.erase("max_received_file_size");
  kill(child, SIGKILL);  // it would wait for the "**" that never comes
  child_status();
  EXPECT_EQ(slurp("dat/tiles.txt"), "old tiles\n");
  EXPECT_EQ(platform::list_directory("dat"), std::vector<std::string>{"tiles.txt"});
  EXPECT_NE(log_text().find("file transfer of [dat/tiles.txt] abandoned: more than 10000 bytes"),
            std::string::npos)
      << log_text();
  EXPECT_EQ(received_file_limit(), DEFAULT_RECEIVED_FILE_LIMIT);
}

TEST_F(TransferTest, CurrentCopyAndBadHeader) {
  server.sckSend(0, "FILE dat/tiles.txt 1234 0");
  EXPECT_EQ(recv_file(client), 0);
  server.sckSend(0, "FILE dat/tiles.txt");
  EXPECT_EQ(recv_file(client), 1);
  EXPECT_FALSE(platform::file_exists("dat/tiles.txt"));
}

TEST(TransferNames, OnlySharedDataFilesAndCachedLevels) {
  EXPECT_TRUE(is_transfer_name_allowed("dat/tiles.txt"));
  EXPECT_TRUE(is_transfer_name_allowed("dat/cards.txt"));
  EXPECT_TRUE(is_transfer_name_allowed("dat/common.cfg"));
  EXPECT_TRUE(is_transfer_name_allowed("cmaps/lvl000.map"));
  EXPECT_TRUE(is_transfer_name_allowed("cmaps/lvl999.map"));
  // Level numbers from 1000 up (the level table grows) print with more digits.
  EXPECT_TRUE(is_transfer_name_allowed("cmaps/lvl1000.map"));
  EXPECT_TRUE(is_transfer_name_allowed("cmaps/lvl2147483647.map"));
  for (const char* bad : {"", "cmaps/lvl1.map", "cmaps/lvl0001.map", "cmaps/lvl01000.map", "cmaps/lvl2147483648.map",
                          "cmaps/lvl99999999999.map", "cmaps/lvlabc.map", "cmaps/lvl1a00.map", "cmaps/../lvl001.map",
                          "cmaps/lvl.map", "/etc/passwd", "dat/../client.cfg", "client.cfg", "dat/tiles.txt.bak",
                          "cmaps/lvl001.mapx"})
    EXPECT_FALSE(is_transfer_name_allowed(bad)) << bad;
  EXPECT_EQ(std::string(shared_data_files[NUM_SHARED_DATA_FILES]), "");
  EXPECT_EQ(std::string(shared_data_files[8]), "dat/common.cfg");
}

// The client sends the checksums of these files in this order, so both programs must hold
// the same table, entry by entry.
TEST(TransferNames, SharedDataFilesInTheirFixedOrder) {
  const char* const expected[] = {
      "dat/tiles.txt",     "dat/mtiles.txt",   "dat/misc.txt",       "dat/weapons.txt",    "dat/wearable.txt",
      "dat/named.txt",     "dat/other.txt",    "dat/spells.txt",     "dat/common.cfg",     "dat/skills.txt",
      "dat/classes.txt",   "dat/food.txt",     "dat/races.txt",      "dat/materials.txt",  "dat/mounts.txt",
      "dat/buffs.txt",     "dat/mobnames.txt", "dat/crops.txt",      "dat/serverlist.txt", "dat/underneath.txt",
      "dat/cards.txt"};
  ASSERT_EQ(21, NUM_SHARED_DATA_FILES);
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i) EXPECT_STREQ(expected[i], shared_data_files[i]) << i;
  EXPECT_STREQ("", shared_data_files[NUM_SHARED_DATA_FILES]);
}

TEST(Inflate, RefusesEmptyHugeAndBrokenInput) {
  SavedGlobals saved;
  TempDir dir;
  log_file_name = dir.file("log.txt");
  EXPECT_EQ(inflate(deflate("some text")), "some text");
  EXPECT_EQ(inflate(""), "");
  EXPECT_EQ(inflate(std::string(1000000, 'a')), "");
  EXPECT_EQ(inflate("not zlib at all"), "");
  std::string exactly = std::string(1000000, 'q');
  EXPECT_EQ(inflate(deflate(exactly)), exactly);
  EXPECT_EQ(inflate(deflate(exactly + "q")), "") << "expands past the cap";
  std::string log = slurp(log_file_name);
  EXPECT_NE(log.find("source packet empty!"), std::string::npos);
  EXPECT_NE(log.find("source packet is way too big!"), std::string::npos);
  EXPECT_NE(log.find("decompression error"), std::string::npos);
  std::deque<std::string> q;
  EXPECT_EQ(unpack_batch("*garbage", q), 0);
  EXPECT_EQ(unpack_batch("M not a batch", q), 0);
  EXPECT_TRUE(q.empty());
}

}  // namespace

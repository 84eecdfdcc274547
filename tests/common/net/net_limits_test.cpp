// Peers that never pull what they asked for, and peers that trickle their bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/net/transfer.h"
#include "net_fixture.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"

namespace {

using nettest::NetTest;

class NetLimits : public NetTest {};

TEST_F(NetLimits, MessagesHeldBehindAnUnpulledTransferCountTowardsTheLimit) {
  int fd = raw_connect();
  ASSERT_GE(fd, 0);
  accept_into(0);
  // The client is sent a file and never pulls a chunk: all later messages wait behind it.
  const std::string file = dir + "/level.bin";
  ASSERT_TRUE(platform::write_file_atomically(file, std::string(5000, 'l')));
  ASSERT_EQ(1, server.send_file(0, file, "cmaps/lvl001.map", -1));
  const std::string line(60000, 'v');
  int r = 0;
  int queued = 0;
  for (; queued < 200 && r == 0; ++queued) r = server.sckSend(0, line);
  EXPECT_LT(r, 0) << "the queue was never refused";
  EXPECT_LE(queued, 4 * 1024 * 1024 / 60000 + 1);
  EXPECT_TRUE(server.out_queue[0].empty());
  EXPECT_NE(log_text().find("SOCKET: skt 0 does not read its messages"), std::string::npos) << log_text();
  std::string out;
  EXPECT_LT(receive(0, out), -1) << "the next receive reports the connection as gone";
}

// A server that sends a frame's header at once and then its body one byte every
// 1.2 seconds: the client's blocking receive gives up after the body's five seconds
// instead of waiting as long as bytes keep coming.
TEST_F(NetLimits, BlockingReceiveBoundsEachPartOfTheFrameWhateverTrickles) {
  Socket client(0);
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(0);
  const std::string frame = frame_of(server, "M a line long enough to take a while");
  std::mutex m;
  std::condition_variable cv;
  bool stop = false;
  std::thread trickle([&] {
    platform::send_bytes(server.sock[0], frame.data(), FRAME_HEADER_LEN);
    std::unique_lock<std::mutex> lock(m);
    for (size_t i = FRAME_HEADER_LEN; i < frame.size(); ++i) {
      if (cv.wait_for(lock, std::chrono::milliseconds(1200), [&] { return stop; })) return;
      platform::send_bytes(server.sock[0], frame.data() + i, 1);
    }
  });
  const int64_t start = platform::now_ms();
  std::string out;
  const int r = client.sckRecv(0, out, true);
  const int64_t took = platform::now_ms() - start;
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  cv.notify_all();
  trickle.join();
  EXPECT_LT(r, 0) << out;
  EXPECT_GE(took, 4900);
  EXPECT_LT(took, 7000);
}

}  // namespace

namespace {

// The client's sends have no fixed buffer: a long line goes out whole, a line longer than
// one frame can carry is refused with a log line instead of being cut.
TEST_F(NetLimits, ClientSendsWholeLinesOrRefusesThem) {
  Socket client(0);
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(0);
  const std::string long_line(60000, 'a');
  EXPECT_EQ(0, client.sckSend("T %s", long_line.c_str()));
  std::string out;
  ASSERT_EQ(1, receive(0, out));
  EXPECT_EQ("T " + long_line, out);
  EXPECT_EQ(-1, client.sckSend("T %s", std::string(70000, 'b').c_str()));
  EXPECT_NE(log_text().find("refused to send a message of 70002 bytes"), std::string::npos) << log_text();
  EXPECT_GT(client.bytes_sent, 60000);
}

}  // namespace

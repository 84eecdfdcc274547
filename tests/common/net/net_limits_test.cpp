// Peers that never pull what they asked for, and peers that trickle their bytes.
#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <atomic>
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

// A server that sends a frame's header at once and then its body one byte every 1.2
// seconds of the client's clock: the client's blocking receive gives up once the body has
// had its five seconds instead of waiting as long as bytes keep coming. The peer moves the
// clock and sends in lock step with the client, which has read each byte before the next
// step (however slowly either thread runs).
TEST_F(NetLimits, BlockingReceiveBoundsEachPartOfTheFrameWhateverTrickles) {
  constexpr int64_t T0 = 1000000, STEP_MS = 1200;
  Socket client(0);
  ASSERT_EQ(client.skcConnect("127.0.0.1", port), 0);
  accept_into(0);
  const std::string frame = frame_of(server, "M a line long enough to take a while");
  platform::set_fake_clock(T0);
  std::atomic<bool> stop = false;
  const int client_fd = client.sock[0];
  std::thread trickle([&] {
    platform::send_bytes(server.sock[0], frame.data(), FRAME_HEADER_LEN);
    for (size_t i = FRAME_HEADER_LEN; i < frame.size() && !stop; ++i) {
      // The client has read everything sent so far.
      for (int pending = 1; pending > 0 && !stop;) {
        if (ioctl(client_fd, FIONREAD, &pending) != 0) pending = 0;
        if (pending > 0) std::this_thread::yield();
      }
      platform::set_fake_clock(platform::now_ms() + STEP_MS);
      platform::send_bytes(server.sock[0], frame.data() + i, 1);
    }
  });
  std::string out;
  const int r = client.sckRecv(0, out, true);
  const int64_t gave_up_after = platform::now_ms() - T0;
  stop = true;
  trickle.join();
  platform::clear_fake_clock();
  EXPECT_LT(r, 0) << out;
  // Not before the body's five seconds. The body's time starts when the client sees the
  // header whole: before the peer's first step, or just after it when the peer stepped
  // while the client was between reading the header and looking at the clock. It gives up
  // at the step that passed them, or at the one after it that the peer took meanwhile.
  EXPECT_GE(gave_up_after, 5000);
  EXPECT_LE(gave_up_after, 7 * STEP_MS);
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

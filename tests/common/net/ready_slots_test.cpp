// The server asks once which of its sockets have something to say: the listening socket
// with a connection waiting, a slot with bytes, a slot whose peer has gone.
#include <gtest/gtest.h>

#include <string>

#include "platform/ready_set.h"
#include "tests/common/net/net_fixture.h"

namespace {

using namespace nettest;

class ReadySlots : public NetTest {
 protected:
  // Polls until `done` holds after a poll, waiting on the socket that should wake it; false
  // when it never held.
  template <class Done>
  bool poll_until(int fd, Done done) {
    for (int i = 0; i < 2000; ++i) {
      server.poll_ready();
      if (done()) return true;
      platform::wait_readable(fd, 1);
    }
    return false;
  }
  int ready_count() {
    int n = 0;
    for (int slot = 0; slot < 5; ++slot) n += server.slot_ready(slot);
    return n;
  }
};

TEST_F(ReadySlots, OnlyWhatHasSomethingToSayIsReady) {
  const int talker = raw_connect();
  accept_into(0);
  const int quiet = raw_connect();
  accept_into(1);
  // Slots without a connection are reported ready: their read says the connection failed.
  server.poll_ready();
  EXPECT_FALSE(server.slot_ready(0));
  EXPECT_FALSE(server.slot_ready(1));
  EXPECT_TRUE(server.slot_ready(2));
  EXPECT_FALSE(server.listener_ready());

  // Two frames at once: one is read a pass, and the slot stays ready for the second.
  write_all(talker, frame_of(server, "M first") + frame_of(server, "M second"));
  ASSERT_TRUE(poll_until(server.sock[0], [&] { return server.slot_ready(0); }));
  EXPECT_FALSE(server.slot_ready(1));
  std::string out;
  ASSERT_EQ(1, receive(0, out));
  EXPECT_EQ("M first", out);
  server.poll_ready();
  EXPECT_TRUE(server.slot_ready(0));
  ASSERT_EQ(1, server.get_message(0, out));
  EXPECT_EQ("M second", out);
  server.poll_ready();
  EXPECT_FALSE(server.slot_ready(0));

  // A connection waiting makes the listener ready until it is taken.
  raw_connect();
  ASSERT_TRUE(poll_until(server.listen_sock, [&] { return server.listener_ready(); }));
  EXPECT_FALSE(server.slot_ready(0));
  accept_into(2);
  server.poll_ready();
  EXPECT_FALSE(server.listener_ready());

  // The peer's close is something to say: the read reports it.
  platform::close_socket(quiet);
  raw.erase(raw.begin() + 1);
  ASSERT_TRUE(poll_until(server.sock[1], [&] { return server.slot_ready(1); }));
  EXPECT_EQ(-3, server.get_message(1, out));
  // A closed slot's descriptor is no longer watched: the slot counts as without connection.
  server.close_connection(1);
  server.poll_ready();
  EXPECT_TRUE(server.slot_ready(1));
  EXPECT_FALSE(server.slot_ready(0));
  EXPECT_FALSE(server.slot_ready(2));
}

TEST(ReadySet, ReportsTheTagsOfReadableDescriptorsOnly) {
  int a[2], b[2];
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, a));
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, b));
  platform::ReadySet set;
  ASSERT_TRUE(set.usable());
  EXPECT_TRUE(set.poll().empty());
  ASSERT_TRUE(set.add(a[0], 7));
  ASSERT_TRUE(set.add(b[0], 3));
  EXPECT_TRUE(set.poll().empty());
  ASSERT_EQ(1, ::write(b[1], "x", 1));
  EXPECT_EQ(std::vector<int>{3}, set.poll());
  EXPECT_EQ(std::vector<int>{3}, set.poll());  // still unread
  char c;
  ASSERT_EQ(1, ::read(b[0], &c, 1));
  EXPECT_TRUE(set.poll().empty());
  ::close(a[1]);  // the peer's end
  EXPECT_EQ(std::vector<int>{7}, set.poll());
  set.remove(a[0]);
  EXPECT_TRUE(set.poll().empty());
  EXPECT_FALSE(set.add(-1, 1));
  ::close(a[0]);
  ::close(b[0]);
  ::close(b[1]);
}

}  // namespace

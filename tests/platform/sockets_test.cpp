// Loopback connections made by the two ends of the game's transport.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <string>

#include "platform/sockets.h"

namespace {

bool sends_without_delay(int fd) {
  int value = 0;
  socklen_t len = sizeof value;
  return ::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, &len) == 0 && value != 0;
}

// Both ends send each short frame at once: a login is a dozen small exchanges, and holding
// frames for the peer's delayed acknowledgement made it take tens of milliseconds.
TEST(Sockets, BothEndsOfAConnectionSendWithoutDelay) {
  int listener = platform::open_tcp_socket();
  ASSERT_GE(listener, 0);
  ASSERT_EQ(0, platform::bind_ipv4(listener, "127.0.0.1", 0));
  ASSERT_EQ(0, platform::listen_on(listener, 1));
  int client = platform::connect_tcp("127.0.0.1", platform::local_port(listener));
  ASSERT_GE(client, 0);
  std::string peer;
  int server_side = platform::accept_connection(listener, peer);
  ASSERT_GE(server_side, 0);
  EXPECT_EQ("127.0.0.1", peer);
  EXPECT_TRUE(sends_without_delay(client));
  EXPECT_TRUE(sends_without_delay(server_side));
  platform::close_socket(server_side);
  platform::close_socket(client);
  platform::close_socket(listener);
}

}  // namespace

#pragma once
// Helpers for transport tests over real loopback sockets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "platform/sockets.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"

namespace nettest {

// Sends all of `data` on a blocking raw socket.
inline void write_all(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    ssize_t n = platform::send_bytes(fd, data.data() + off, data.size() - off);
    ASSERT_GT(n, 0);
    off += static_cast<size_t>(n);
  }
}

// Reads exactly n bytes from a blocking raw socket (fewer when the peer closes).
inline std::string read_exactly(int fd, size_t n) {
  std::string out;
  char buf[4096];
  while (out.size() < n) {
    if (!platform::wait_readable(fd, 5000)) break;
    ssize_t got = platform::recv_bytes(fd, buf, std::min(sizeof buf, n - out.size()));
    if (got <= 0) break;
    out.append(buf, static_cast<size_t>(got));
  }
  return out;
}

// A server socket with five slots on a free loopback port, and the log in a temp folder.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path();
    log_file_name = dir + "/log.txt";
    program_kind = PROGRAM_SERVER;
    ASSERT_EQ(server.sckListen(0, 5), 0);
    port = server.listening_port();
    ASSERT_GT(port, 0);
  }
  void TearDown() override {
    for (int fd : raw) platform::close_socket(fd);
  }

  std::string log_text() { return slurp(log_file_name); }

  // A raw client connection; blocking, so tests can write exact bytes.
  int raw_connect() {
    int fd = platform::connect_tcp("127.0.0.1", port);
    EXPECT_GE(fd, 0);
    raw.push_back(fd);
    return fd;
  }

  // Accepts the waiting connection into `slot`; waits for it to arrive first.
  void accept_into(int slot) {
    platform::wait_readable(server.listen_sock, 2000);
    std::string ip;
    ASSERT_EQ(server.getconnection(slot, ip), 0);
    EXPECT_EQ(ip, "127.0.0.1");
  }

  // Calls get_message until it reports something other than "nothing yet".
  int receive(int slot, std::string& out, int tries = 2000) {
    int r = -1;
    for (int i = 0; i < tries && r == -1; ++i) {
      r = server.get_message(slot, out);
      if (r == -1) platform::wait_readable(server.sock[slot], 1);
    }
    return r;
  }

  std::string frame_of(Socket& s, const std::string& payload, int id = 0) {
    return build_frame(s.scramble(payload, id));
  }

  SavedGlobals saved;  // log file, program kind, shared configuration, random stream
  TempDir temp;        // removed after the test
  Socket server{1};
  std::string dir;
  int port = 0;
  std::vector<int> raw;
};

}  // namespace nettest

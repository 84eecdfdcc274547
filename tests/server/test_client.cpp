#include "tests/server/test_client.h"

#include <gtest/gtest.h>

#include "common/net/transfer.h"
#include "platform/clock.h"
#include "platform/sockets.h"

bool TestClient::connect(int port) {
  closed_ = false;
  queued_.clear();
  return sock_.skcConnect("127.0.0.1", port) == 0;
}

int TestClient::read_ack() { return sock_.getAck(); }

void TestClient::close() { sock_.close_connection(0); }

void TestClient::send(const std::string& line) { sock_.sckActuallySend(0, line, false); }

bool TestClient::receive(std::string& line, int timeout_ms) {
  const int64_t deadline = platform::now_ms() + timeout_ms;
  for (;;) {
    if (!queued_.empty()) {
      line = std::move(queued_.front());
      queued_.pop_front();
      return true;
    }
    std::string payload;
    int r = sock_.get_message(0, payload);
    if (r == 1) {
      // A batch carries several lines, compressed behind a '*'.
      if (!payload.empty() && payload[0] == '*' && unpack_batch(payload, queued_) > 0) continue;
      line = std::move(payload);
      return true;
    }
    if (r < -1) {
      closed_ = true;
      return false;
    }
    int64_t left = deadline - platform::now_ms();
    if (left <= 0) return false;
    platform::wait_readable(sock_.sock[0], static_cast<int>(left < 50 ? left : 50));
  }
}

std::deque<std::string> TestClient::receive_until(const std::string& mark, int timeout_ms) {
  std::deque<std::string> lines;
  std::string line;
  while (receive(line, timeout_ms) && line != mark) lines.push_back(line);
  return lines;
}

std::unique_ptr<TestClient> connect_to_slot(Socket& server, int slot) {
  auto client = std::make_unique<TestClient>();
  EXPECT_TRUE(client->connect(server.listening_port()));
  platform::wait_readable(server.listen_sock, 2000);
  std::string ip;
  EXPECT_EQ(0, server.getconnection(slot, ip));
  return client;
}

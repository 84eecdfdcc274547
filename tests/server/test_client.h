#pragma once
// A game client for the server's tests, built on the project's own client transport
// (common/net): it connects over loopback, reads the acknowledgement and then receives the
// server's lines one at a time, batches unpacked, each receive bounded by a timeout.
#include <deque>
#include <memory>
#include <string>

#include "common/net/socket.h"

class TestClient;

// A new client connected to the server socket's listening port and accepted there into
// `slot`, as the server's main loop would; a test failure is recorded when either fails.
std::unique_ptr<TestClient> connect_to_slot(Socket& server, int slot);

class TestClient {
 public:
  static constexpr int DEFAULT_TIMEOUT_MS = 5000;

  TestClient() = default;
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // True when the TCP connection to 127.0.0.1:port was made.
  bool connect(int port);
  // The server's first frame: 0 ACK, 1 NAK (server full), 2 anything else, -1 nothing came.
  int read_ack();
  bool connected() const { return sock_.sock[0] >= 0; }
  // Closes the connection (the server sees its peer go).
  void close();

  // Sends one line as the client does (scrambled with the shared key in force).
  void send(const std::string& line);
  // The next line from the server, waiting at most timeout_ms. False when none came in
  // time or the connection ended (`closed()` then tells which).
  bool receive(std::string& line, int timeout_ms = DEFAULT_TIMEOUT_MS);
  // Reads lines until one equals `mark`; the lines before it. Sending a mark after the
  // lines under test shows what arrived without waiting for what should not.
  std::deque<std::string> receive_until(const std::string& mark, int timeout_ms = DEFAULT_TIMEOUT_MS);
  bool closed() const { return closed_; }

 private:
  Socket sock_{0};
  std::deque<std::string> queued_;
  bool closed_ = false;
};

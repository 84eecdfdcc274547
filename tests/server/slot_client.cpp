// Accepting a test client into a chosen slot, as the server's main loop does; test
// failures are recorded through GoogleTest, so this lives apart from the client itself,
// which the benchmarks link too.
#include <gtest/gtest.h>

#include "platform/sockets.h"
#include "tests/server/test_client.h"

std::unique_ptr<TestClient> connect_to_slot(Socket& server, int slot) {
  auto client = std::make_unique<TestClient>();
  EXPECT_TRUE(client->connect(server.listening_port()));
  platform::wait_readable(server.listen_sock, 2000);
  std::string ip;
  EXPECT_EQ(0, server.getconnection(slot, ip));
  return client;
}

#pragma once
// A server's main loop inside the bench, its passes run by the bench, and the tests'
// clients connecting and logging in to it over loopback (the network object listening).
#include <functional>
#include <string>

#include "common/id_pool.h"
#include "common/net/socket.h"
#include "server/main_loop.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"

// Runs passes until `done` holds (100,000 passes at most).
inline void serve_until(MainLoop& loop, const std::function<bool()>& done) {
  for (int i = 0; i < 100000 && !done(); ++i) loop.pass();
}

// Connects and takes the acknowledgement: the slot, -1 on failure.
inline int connect_to_loop(MainLoop& loop, TestClient& client) {
  if (!client.connect(net.listening_port())) return -1;
  const int slot = player_ids.allocate(true);
  serve_until(loop, [&] { return player_ids.is_used(slot); });
  return client.read_ack() == 0 ? slot : -1;
}

// Connects and sends the login line: the server's answer, "" when none.
inline std::string log_in_to_loop(MainLoop& loop, TestClient& client, const LoginWords& words) {
  const int slot = connect_to_loop(loop, client);
  if (slot < 0) return "";
  client.send(words.line());
  serve_until(loop, [&] { return player_table[slot].in_use || player_ids.is_free(slot); });
  std::string reply;
  return client.receive(reply) ? reply : "";
}

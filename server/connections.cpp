#include "server/connections.h"

#include <string>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/accept.h"
#include "common/net/socket.h"
#include "services/server_flags.h"
#include "services/player_log_budget.h"
#include "world/creatures/player.h"

void check_for_new_connections() {
  std::string ip;
  int slot = accept_player_connection(net, player_ids, is_single_player(), ip);
  if (slot < 0) return;
  Player& p = player_table[slot];
  p.reset();
  p.ip = ip;
  // Said here, not by the transport, so that it counts against the address's budget: a
  // peer that connects in a loop grows the log by that budget alone.
  const PeerLogScope peer(slot);
  writelog("Connection from %s", ip.c_str());
}

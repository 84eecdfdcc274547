#include "common/net/accept.h"

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"

int accept_player_connection(Socket& sock, IdPool& slots, bool single_player, std::string& ip_out) {
  TraceScope ts("check_for_new_connections", false);
  // Look without taking: the slot is marked only once the accept has worked.
  int slot = slots.allocate(true);
  if (single_player && slot != 0) slot = -1;
  if (sock.getconnection(slot, ip_out) != 0) return -1;
  sock.sndAck(slot);
  ts.log("someone has connected");
  slots.mark_used(slot);
  return slot;
}

// The data-file synchronisation after login: the client lists the checksums of its copies
// of the shared data files ("Y"), the server queues every file that differs and sends them
// one at a time, the highest index first, each time the client asks with "Z". The chunks
// of a file leave one per "*" (all that are left with "**").
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "server/handlers/packet_handlers.h"
#include "server/sessions/leaving.h"
#include "world/creatures/player.h"

namespace {

// Queues the file unless this connection has listed it twice already: a client that
// lost a file may ask once more, but not make the server send files without end.
bool queue_file(Player& p, int index) {
  const uint32_t bit = 1u << index;
  if ((p.data_files_listed & bit) != 0) {
    if ((p.data_files_relisted & bit) != 0) return false;
    p.data_files_relisted |= bit;
  } else {
    p.data_files_listed |= bit;
  }
  p.files_to_send.push_back(index);
  return true;
}

}  // namespace

Outcome handle_data_checksums(Packet& pkt) {
  Player& p = pkt.p;
  if (pkt.line.compare(0, 2, "Y ") != 0) {
    refuse_packet(pkt, "no checksums");
    return Outcome::done;
  }
  std::vector<std::string> sums;
  split(std::string_view(pkt.line).substr(2), ":", sums);
  int refused = 0;
  for (int i = 0; i < static_cast<int>(sums.size()) && i < NUM_SHARED_DATA_FILES; ++i) {
    if (parse_hex(sums[static_cast<size_t>(i)]) == file_crc32(shared_data_files[i])) continue;
    if (!queue_file(p, i)) ++refused;
  }
  if (refused > 0) refuse_packet(pkt, "%d data files listed more than twice", refused);
  if (p.files_to_send.empty()) net.sckSend(pkt.id, "Z");
  return handle_next_data_file(pkt);
}

Outcome handle_next_data_file(Packet& pkt) {
  Player& p = pkt.p;
  if (p.files_to_send.empty()) return Outcome::done;
  const int index = p.files_to_send.back();
  p.files_to_send.pop_back();
  const char* name = shared_data_files[index];
  net.sckSend(pkt.id, "Y %d", index);
  const int rc = net.send_file(pkt.id, name, name, -1);
  if (rc < 0) {
    // The client cannot go on without the file.
    writelog("problem transferring file %s", name);
    remove_player(pkt.id, Removal::quiet);
    return Outcome::done;
  }
  if (rc == 0) return Outcome::done;
  net.sckSend(pkt.id, "M Received file %s", name);
  writelog("Sent file %s to %s (%d)", name, p.name.c_str(), pkt.id);
  if (p.files_to_send.empty()) net.sckSend(pkt.id, "Z");
  return Outcome::done;
}

Outcome handle_transfer_chunk(Packet& pkt) {
  if (pkt.line == "**") {
    while (net.send_next_queued(pkt.id)) {
    }
    return Outcome::done;
  }
  net.send_next_queued(pkt.id);
  return Outcome::done;
}

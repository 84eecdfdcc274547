/*
 * Joins creature lines into one buffer per slot, sending a buffer here only when the next line
 * would overfill it.
 */
#include "world/view/pending_lines.h"

#include "common/net/socket.h"
#include "world/view/view_lines.h"

std::string pending_player_lines[MAX_PLAYERS];

namespace {


}  // namespace

void append_pending_line(int slot, const std::string& line) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  std::string& pending = pending_player_lines[slot];
  // The 1 counts the separator; with nothing pending, even an oversized line is stored whole
  // rather than sending an empty message.
  if (!pending.empty() && pending.size() + line.size() + 1 > MAX_VIEW_LINE_BYTES) {
    net.sckSend(slot, pending);
    pending.clear();
  }
  pending += line;
  pending += RECORD_SEPARATOR;
}

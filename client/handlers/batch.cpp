// A batch: several lines the server joined and compressed into one. Its lines wait in
// `grouped_messages` (last-first), and the main loop takes one a pass.
#include <deque>
#include <string>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "common/log.h"
#include "common/net/transfer.h"

void handle_batch(const std::string& line) {
  if (line.size() < 2) return;
  std::deque<std::string> lines;
  if (unpack_batch(line, lines) == 0) return;
  dispatch.grouped_messages.assign(lines.rbegin(), lines.rend());
  TraceScope ts("grouped", false);
  ts.log(dispatch.grouped_messages.empty() ? "got the * for grouped packets but nothing otherwise!" : "BEGIN GROUPED");
}

// A batch: several lines the server joined and compressed into one. Its lines wait in
// `grouped_messages` (last-first), and the main loop takes one a pass; what one batch may
// queue is bounded.
#include <deque>
#include <string>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "common/log.h"
#include "common/net/transfer.h"

namespace {

// The lines one batch may queue: far more than the server gathers for one player in a
// pass, and few enough that the main loop, at one line a pass, is soon back at the socket.
// An empty line would only be an unexpected message: it is not queued at all.
constexpr BatchBounds CLIENT_BATCH_BOUNDS{4096, false};

}  // namespace

void handle_batch(const std::string& line) {
  if (line.size() < 2) return;
  std::deque<std::string> lines;
  if (unpack_batch(line, lines, CLIENT_BATCH_BOUNDS) == 0) return;
  dispatch.grouped_messages.assign(lines.rbegin(), lines.rend());
  TraceScope ts("grouped", false);
  ts.log(dispatch.grouped_messages.empty() ? "got the * for grouped packets but nothing otherwise!" : "BEGIN GROUPED");
}

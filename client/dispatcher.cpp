/*
 * Passes each line to its handler, then keeps the logs within budget.
 */
#include "client/dispatcher.h"

#include "client/handlers/message_table.h"
#include "client/log_budget.h"

bool process_pkt(const std::string& line) {
  const bool ended = dispatch_line(client_message_table(), line);
  keep_logs_within_budget();
  return ended;
}

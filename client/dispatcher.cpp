#include "client/dispatcher.h"

#include "client/handlers/message_table.h"

bool process_pkt(const std::string& line) { return dispatch_line(client_message_table(), line); }

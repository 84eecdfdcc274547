// PLACEHOLDER until the packet dispatcher exists (see dispatcher.h).
#include "server/dispatcher.h"

#include "server/sessions/login.h"

void process_packet(int slot, const std::string& line) { handle_session_line(slot, line); }

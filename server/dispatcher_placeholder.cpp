// PLACEHOLDER until the packet dispatcher exists (see dispatcher.h).
#include "server/dispatcher.h"

void process_packet(int, const std::string&) {}

// PLACEHOLDER until bans exist (see bans.h).
#include "server/bans.h"

#include "server/leaving.h"

void ban_player(int slot, const std::string&, const std::string&) { remove_player(slot, true, true); }

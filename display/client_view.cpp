#include "display/client_view.h"

#include "client/interface_state.h"

bool npc_talk_shown() { return gc_interface_mode == NPCTALK; }

/*
 * Answers from the live interface mode and talk partner at each call and keeps no copy, so callers
 * see the current state.
 */
#include "display/client_view.h"

#include "client/dispatch_state.h"
#include "client/interface_state.h"
#include "client/registry/ids.h"

bool npc_talk_shown() { return gc_interface_mode == NPCTALK; }
bool main_menu_shown() {
  const int mode = gc_interface_mode;
  return mode == MENU || mode == KEYS || mode == OPTIONS || mode == VOLUME || mode == RESOLUTION ||
         mode == BOXCOLOURS;
}
std::string talk_partner_name() { return ids::get_name(dispatch.talk_partner_id); }

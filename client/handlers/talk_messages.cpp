// Talking to a non-player character: the server opens the talk ('T') and ends it ('V').
#include <string>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/object_lists.h"
#include "client/ui.h"
#include "world/levels/line_scan.h"

// Switches the client into NPCTALK mode, with a prompt and three starting keywords, and back to
// NORMAL. A 'T' line without a readable number still opens the talk, and the earlier partner id
// then stays.
void handle_talk_start(const std::string& line) {
  LineScan scan(line);
  int partner = 0;
  if (scan.lit('T') && scan.number(partner)) dispatch.talk_partner_id = partner;
  input_state.input_text.clear();
  gc_interface_mode = NPCTALK;
  display().draw_input_line("Your interest? ");
  dispatch.talk_keywords = {"bye", "job", "time"};
  display().close_full_views();
  display().playerstats(false);
  selection_list.clear();
}

void end_npc_talk() {
  // Without this check a 'V' line outside a talk would throw another open mode back to NORMAL.
  if (gc_interface_mode != NPCTALK) return;
  display().msg("Bye!");
  gc_interface_mode = NORMAL;
  display().hide_input_line();
  dispatch.talk_keywords.clear();
}

void handle_talk_end(const std::string&) { end_npc_talk(); }

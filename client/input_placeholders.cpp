// Stand-ins for the key map, the normal mode's input and the request senders, until they
// are built: no key map, no input handled, nothing sent, no target kept, no map view.
#include "client/input.h"

void load_keymap() {}
void handle_input() {}
void run_queued_actions() {}
void send_stats_report() {}
void request_look(int, int, int) {}
void confirm_target() {}
void view_map() {}

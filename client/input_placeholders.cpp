// Stand-ins for the key map, the normal mode's input and the request senders, until they
// are built: no key map, no input handled, nothing sent.
#include "client/input.h"

void load_keymap() {}
void handle_input() {}
void run_queued_actions() {}
void send_stats_report() {}
void request_look(int, int, int) {}

// Every option off until the options exist.
#include "client/options.h"
bool Options::get(int) { return false; }
// The client scripts' `options`.
Options options;

// Stand-ins for what the client scripts ask of the side panel's list until it is built:
// the answers are 0. The screen display answers them itself (display/screen_ui.cpp).
#include "display/display_ops.h"

int DisplayOps::get_curr_display() { return 0; }
int DisplayOps::get_statbox_mode() { return 0; }

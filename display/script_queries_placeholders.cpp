// Stand-ins for what the client scripts ask of the display, until the script box, the
// side panel's list and the pointer's keys are built: the box shows nothing, the answers
// are 0 and false. The screen display answers the side panel's state and the num lock key
// itself (display/screen_ui.cpp).
#include "display/display_ops.h"

void DisplayOps::auxbox_clear() {}
void DisplayOps::auxbox_set_line(int, const std::string&) {}
int DisplayOps::auxbox_get_width() { return 0; }
int DisplayOps::auxbox_get_height() { return 0; }
int DisplayOps::get_curr_display() { return 0; }
int DisplayOps::get_statbox_mode() { return 0; }
bool DisplayOps::numlock() { return false; }

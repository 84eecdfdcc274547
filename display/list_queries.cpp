// What the client scripts ask of the side panel's list, answered by the display object
// whichever display the client core runs on.
#include "display/display.h"
#include "display/display_ops.h"

int DisplayOps::get_curr_display() { return d.curr_display; }
int DisplayOps::get_statbox_mode() { return d.statbox_mode; }

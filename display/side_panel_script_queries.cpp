// What the client scripts ask of the side panel: whether it shows a list (1) or a page (0),
// and the list's select mode. Every display answers from the display object, whose panel
// never shows a list while nothing draws one.
#include "display/display.h"
#include "display/display_ops.h"

int DisplayOps::get_curr_display() { return d.curr_display; }
int DisplayOps::get_statbox_mode() { return d.statbox_mode; }

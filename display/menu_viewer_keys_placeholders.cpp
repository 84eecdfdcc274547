// Stand-ins for the keys of the main menu's pages and of the help, book and map views
// until they are built: a key read in them does nothing.
#include "display/mode_handlers.h"

void menu_mode_key(int) {}
void viewer_mode_key(int) {}

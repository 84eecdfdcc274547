// Stand-ins for the main menu and the help opening until they are built: nothing is drawn
// and no viewer opens.
#include "display/display.h"

void Display::main_menu(BITMAP*) {}
void Display::show_help() {}
void Display::reset_viewers() {}

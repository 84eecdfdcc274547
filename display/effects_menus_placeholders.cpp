// Stand-ins for the menus, the help and book viewers and the NPC talk box until they are
// built: nothing is drawn and no viewer opens.
#include "display/display.h"

void Display::draw_npc_talk_box(BITMAP*) {}
void Display::main_menu(BITMAP*) {}
void Display::show_help() {}
void Display::reset_viewers() {}

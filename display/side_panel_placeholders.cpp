// Stand-ins for the side panel, its lists, the visited-area maps and the hotbar until they
// are built: nothing is drawn or remembered.
#include "display/display.h"

int Display::playerstats(BITMAP*) { return 0; }
void Display::draw_select_list(ItemList&, int, BITMAP*) {}
void Display::clear_map_memory() {}
void Display::draw_side_map(BITMAP*) {}
void Display::draw_hotbar(BITMAP*) {}

// Stand-ins for the visited-area maps and the hotbar until they are built: nothing is
// drawn or remembered.
#include "display/display.h"

void Display::clear_map_memory() {}
void Display::draw_side_map(BITMAP*) {}
void Display::draw_hotbar(BITMAP*) {}
// The level map and the seen-cell memory the frame feeds: nothing is drawn or remembered.
void Display::draw_map_overview(bool) {}
void Display::set_minimap_cell(int, int, int) {}

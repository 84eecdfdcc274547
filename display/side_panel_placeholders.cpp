// Stand-ins for the side panel's lists, the visited-area maps and the hotbar until they
// are built: nothing is drawn or remembered.
#include "display/display.h"
#include "display/interface_mode.h"

void Display::draw_select_list(ItemList&, int, BITMAP*) {}
Item Display::select_item(ItemList&, int, int) { return Item(-2); }
Item Display::select_normal_item(ItemList& list, int key) { return select_item(list, key, SELECT_NORMAL); }
Item Display::select_ready_item(ItemList& list, int key) { return select_item(list, key, SELECT_READY); }
void Display::set_list_cursor_to(ItemList&, const Item&, int) {}
Item Display::get_list_item(ItemList&) { return Item(-1); }
Item Display::get_highlighted_list_item(ItemList&) { return Item(); }
void Display::clear_map_memory() {}
void Display::draw_side_map(BITMAP*) {}
void Display::draw_hotbar(BITMAP*) {}
// The level map and the seen-cell memory the frame feeds: nothing is drawn or remembered.
void Display::draw_map_overview(bool) {}
void Display::set_minimap_cell(int, int, int) {}

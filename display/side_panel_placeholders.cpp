// Stand-ins for the side panel's lists until they are built: nothing is drawn or chosen.
#include "display/display.h"
#include "display/interface_mode.h"

void Display::draw_select_list(ItemList&, int, BITMAP*) {}
Item Display::select_item(ItemList&, int, int) { return Item(-2); }
Item Display::select_normal_item(ItemList& list, int key) { return select_item(list, key, SELECT_NORMAL); }
Item Display::select_ready_item(ItemList& list, int key) { return select_item(list, key, SELECT_READY); }
void Display::set_list_cursor_to(ItemList&, const Item&, int) {}
Item Display::get_list_item(ItemList&) { return Item(-1); }
Item Display::get_highlighted_list_item(ItemList&) { return Item(); }

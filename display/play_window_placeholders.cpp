// Stand-in for the play window's frame until it is built: nothing is drawn.
#include "display/display.h"

void Display::draw_window(int, bool, ItemList*) {}

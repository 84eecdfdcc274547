// Stand-ins for the play window's sprite routines (the intro's title scene and the item
// icons of lists, buttons and cards), until they are built: nothing is drawn.
#include "display/display.h"
#include "display/display_ops.h"

void DisplayOps::draw_scene_tile(BITMAP*, int, int, int) {}
void DisplayOps::draw_scene_item(BITMAP*, int, int, const Item&, int) {}
void DisplayOps::draw_scene_held_item(BITMAP*, int, int, const Item&, int) {}
void DisplayOps::draw_scene_sprite(BITMAP*, int, int, int, int) {}
void Display::draw_map_tile(int, int, int, int, int) {}
void Display::draw_map_item(int, int, const Item&, int, int, int, bool, bool, int) {}
void Display::draw_held_overlay(int, int, int, int, bool) {}

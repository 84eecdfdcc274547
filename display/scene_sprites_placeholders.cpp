// Stand-ins for the play window's sprite routines in the intro's title scene, until they
// are built: nothing is drawn.
#include "display/display_ops.h"

void DisplayOps::draw_scene_tile(BITMAP*, int, int, int) {}
void DisplayOps::draw_scene_item(BITMAP*, int, int, const Item&, int) {}
void DisplayOps::draw_scene_held_item(BITMAP*, int, int, const Item&, int) {}
void DisplayOps::draw_scene_sprite(BITMAP*, int, int, int, int) {}

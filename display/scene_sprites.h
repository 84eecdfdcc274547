#pragma once
// The title scene's sprites: the play window's own routines, drawn into the scene's
// canvas at a pixel position (cells of 32 pixels). A null canvas draws nothing.
struct BITMAP;
class Item;

void draw_scene_tile(BITMAP* canvas, int x, int y, int code);
void draw_scene_item(BITMAP* canvas, int x, int y, const Item& item, int frame);
void draw_scene_held_item(BITMAP* canvas, int x, int y, const Item& item, int frame);
// The 32 x 32 picture at (sheet_x, sheet_y) of the special sprites' sheet.
void draw_scene_sprite(BITMAP* canvas, int x, int y, int sheet_x, int sheet_y);

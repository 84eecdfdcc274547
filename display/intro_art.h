#pragma once
// What the display lends the intro screens to draw with. A null back buffer draws
// nothing (no screen); a null font stands for the graphics library's own.
struct BITMAP;
struct FONT;

struct IntroArt {
  BITMAP* back = nullptr;   // the back buffer, screen-sized
  BITMAP* tiles = nullptr;  // the tile atlas: 16 pictures a row
  int tile_size = 32;       // pixels of one atlas picture, and the gap after each
  int tile_gap = 0;
  FONT* intro_font = nullptr;
  FONT* intro_font2 = nullptr;  // the forms' values
  FONT* small_font = nullptr;   // the version line
};

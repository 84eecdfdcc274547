#pragma once
// What the display lends the intro screens to draw with. A null back buffer draws
// nothing (no screen); a null font stands for the graphics library's own.
struct BITMAP;
struct FONT;

// The intro's screens fill a 640 x 480 area centred on the back buffer.
constexpr int INTRO_W = 640, INTRO_H = 480;

struct IntroArt {
  BITMAP* back = nullptr;   // the back buffer, screen-sized
  BITMAP* tiles = nullptr;  // the tile atlas: 16 pictures a row
  int tile_size = 32;       // pixels of one atlas picture, and the gap after each
  int tile_gap = 0;
  FONT* intro_font = nullptr;
  FONT* intro_font2 = nullptr;  // the forms' values
  FONT* small_font = nullptr;   // the version line

  // The area's top-left corner on the back buffer ((0, 0) without one). The intro's clicks
  // are placed by the same geometry as its drawing.
  int origin_x() const;
  int origin_y() const;
  // The intro font's text height times 1.1, truncated: the pitch of the menu and form lines.
  int line_height() const;
};

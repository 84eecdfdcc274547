#pragma once
// The two magnifiers of the play window: Super2xSaI (2x, pixel-art aware) and a 1.5x
// magnifier of 2x2 source blocks into 3x3 destination blocks.
#include <cstdint>

struct BITMAP;

// The blending masks of Super2xSaI for one colour depth, derived from the graphics
// library's channel layout. At 15 and 16 bits each mask is repeated in both 16-bit halves.
struct SaiMasks {
  int depth = 0;  // 0: not set up
  uint32_t colour = 0;        // every channel bit but its lowest
  uint32_t low_pixel = 0;     // the lowest bit of each channel
  uint32_t quarter_colour = 0;  // every channel bit but its two lowest
  uint32_t quarter_low = 0;     // the two lowest bits of each channel
  uint32_t red_blue = 0;        // the colour (255, 0, 255)
  uint32_t green = 0;           // the colour (0, 255, 0)
};

// Sets the masks for 15, 16, 24 or 32 bits: 0; any other depth: -1 and nothing changes.
int init_2xsai(int depth);
const SaiMasks& sai_masks();

// Magnifies the w x h region of `source` at (sx, sy) by 2 onto `dest` at (dx, dy). Does
// nothing unless both bitmaps have the depth given to init_2xsai. The region is clipped
// to the source (an overhang moves the destination by twice as much) and the 2w x 2h
// result to the destination (an overhang moves the source by half as much); a region
// under 4 pixels wide or high is stretched plainly. Pixels outside the region are taken
// from its nearest edge.
void scale_2xsai(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h);

// Magnifies by 1.5 (32-bit bitmaps only; nothing otherwise), drawing only left of
// clip_right and above clip_bottom. An odd last column or row takes its partner from just
// beyond the region while that lies inside the bitmap, else repeats itself.
void scale_1_5x_clipped(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h,
                        int clip_right, int clip_bottom);

#pragma once
// Blending onto a bitmap with an opacity 0..255: a masked picture (pixels of the mask
// colour are skipped) and a filled rectangle. Both work at 15, 16 and 32 bits per pixel and
// draw nothing at any other depth; the result per channel is exact integer arithmetic,
// rounded down, and at 32 bits the fourth byte of every written pixel is 0.
struct BITMAP;

// The whole of `source` with its top-left corner at (x, y) of `dest`; both must have the
// same depth. At 15/16 bits the opacity becomes a level out of 32 ((opacity + 7) / 8),
// 249 and above being a plain masked copy; at 32 bits 255 is a plain masked copy and 127
// counts as 128 (an even average of source and destination).
void translucent_masked_blit(BITMAP* source, BITMAP* dest, int x, int y, int opacity);

// A w x h rectangle of `colour` (a value of dest's depth) at (x, y). At 15/16 bits the
// level is (opacity + 7) / 8 out of 32, 32 being a plain fill; at 32 bits it is
// opacity + 1 out of 256, 255 being a plain fill.
void translucent_rectfill(BITMAP* dest, int x, int y, int w, int h, int colour, int opacity);

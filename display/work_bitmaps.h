#pragma once
// Small memory bitmaps the sprite routines reuse from frame to frame, so that drawing a
// sprite allocates nothing: one per use, depth and size, made on first need and kept for
// the life of the program (memory bitmaps outlive a restart of the graphics library).
struct BITMAP;

enum WorkBitmapUse { WORK_SPRITE_COPY = 0, WORK_SPRITE_STAGE = 1, WORK_BITMAP_USES = 2 };

// A bitmap of that depth and size for the use; null when it cannot be made.
BITMAP* work_bitmap(WorkBitmapUse use, int depth, int w, int h);

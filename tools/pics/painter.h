#pragma once
// Draws the pictures of a recipe into memory bitmaps of the graphics library (no screen is
// needed). Everything is integer arithmetic and the patterns come from a fixed hash of the
// pixel position, so the same recipe always gives the same pixels.
#include <allegro.h>

#include <string>
#include <vector>

#include "tools/pics/picture_recipe.h"

namespace pics {

// Starts the graphics library without a screen or an exit handler (idempotent); false when
// it cannot start.
bool start_library();

// One 24-bit bitmap per sheet of the recipe, filled with the mask colour, every picture
// drawn; the caller destroys them.
std::vector<BITMAP*> paint_sheets(const Recipe& recipe);

// Draws frame `frame` of one picture onto its sheet.
void paint_picture(BITMAP* sheet, const Recipe& recipe, const Picture& picture, int frame);

// Writes a bitmap as PNG through a temporary file renamed into place; false on failure.
bool save_picture(BITMAP* bitmap, const std::string& path);

}  // namespace pics

#pragma once
// The contact sheet: every picture of the tile sheet beside its number and the names the
// world's tables give it, so a reviewer can look the art over in one picture.
#include <allegro.h>

#include <map>
#include <string>
#include <vector>

#include "tools/pics/picture_recipe.h"

namespace pics {

// Picture number -> what the tables call it, read from dat/tiles.txt and dat/mtiles.txt in
// the working folder (object tiles with every animation frame, map tiles, and the twelve
// pictures that map tile 0 starts). Missing files give fewer names.
std::map<int, std::vector<std::string>> table_names();

// A new bitmap with each grid picture of `sheet` (its index in the recipe) and its label.
BITMAP* make_contact_sheet(const Recipe& recipe, BITMAP* sheet, int sheet_index,
                           const std::map<int, std::vector<std::string>>& names);

}  // namespace pics

// Stand-in for the magic-property texts of the item details until they are written: no
// text, so the side panel shows no property lines.
#include "common/items/item_data.h"

std::string ItemData::get_enchant_text(int, int, char) const { return ""; }

#pragma once
// Hiding in the shadows ("I"), identifying and uncursing.
#include <string>

#include "common/items/item.h"

// PLACEHOLDERS (hiding_identify_placeholders.cpp): nothing is hidden or identified yet.

// The "I" request, handed the text after its letter and blank.
void hide_in_shadows(int id, const std::string& text);
// Identifies every unidentified item the player carries; the tool (code 0: none) is a
// blessed one that also shows curses.
void identify_all_items(int slot, const Item& tool);

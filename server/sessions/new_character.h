#pragma once
// What a new character starts with: the race, class, look and gender the client chose
// (checked against the races table) and the starting inventory the server's settings give.
#include <string>

// The choice is not allowed: the gender is not 'M' or 'F', the race is unknown or not
// offered to new characters, the class is not open to the race, or the look is not one of
// the race's looks for that gender. All four come from the client as texts.
bool is_bad_race_choice(const std::string& race, const std::string& avatar, const std::string& cls,
                        const std::string& gender);

// Fills the inventory of the player in a used slot from the settings "starting_inv_" +
// class name and "starting_inv_common": entries joined by ':', each an item in its text
// form, optionally followed by 'x' and a quantity.
void give_starting_inventory(int slot);

#pragma once
// The item texts only the client shows: magic properties, the names of the health numbers
// an item gives or inflicts, and the texts of a playing card.
#include <string>

struct Card;

// A magic property of kind 0..15 with its value, on an item of a type letter: "AS -2" for a
// shield's weapon bonus, "strength " for a stat of 0, "Ench: <spell>", "+poison", ...
std::string magic_property_text(int kind, int value, char type_letter);
// The name of a property kind ("" for kinds without one, and outside 0..15).
const char* property_name(int kind);
// The name of a health number 0..62; "" outside.
const char* health_number_name(int hn);

// A card's type ("Creature: Goblin"), its power and toughness ("2/3", creatures only) and
// its cost ("4"); the card display shows the power and toughness as its stats line, and its
// flavour line and rules from the card table (client/item_messages.h).
std::string card_type_text(const Card& card);
std::string card_power_text(const Card& card);
std::string card_cost_text(const Card& card);

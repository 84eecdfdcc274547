#pragma once
// The texts of a playing card, which only the client shows.
#include <string>

struct Card;

// A card's type ("Creature: Goblin"), its power and toughness ("2/3", creatures only) and
// its cost ("4"); the card display shows the power and toughness as its stats line, and its
// flavour line and rules from the card table (client/item_messages.h).
std::string card_type_text(const Card& card);
std::string card_power_text(const Card& card);
std::string card_cost_text(const Card& card);

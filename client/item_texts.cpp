/*
 * Turns a card's fields into display strings; only a 'c' card has power and toughness, and others
 * get an empty string there.
 */
#include "client/item_texts.h"

#include "common/items/item_data.h"
#include "common/strings.h"

std::string card_type_text(const Card& card) {
  // A typ outside these three letters reads "Unknown", and an empty subtyp adds no colon.
  std::string text = card.typ == 'c' ? "Creature" : card.typ == 's' ? "Sorcery" : card.typ == 'a' ? "Artifact" : "Unknown";
  if (!card.subtyp.empty()) text += ": " + card.subtyp;
  return text;
}

std::string card_power_text(const Card& card) {
  return card.typ == 'c' ? sprintf_to_string("%d/%d", card.power, card.toughness) : "";
}

std::string card_cost_text(const Card& card) { return sprintf_to_string("%d", card.cost); }

std::string card_name_text(const Card& card) { return card.text; }
std::string card_rules_text(const Card& card) { return card.text2; }
std::string card_stats_text(const Card& card) { return card_power_text(card); }

#pragma once
// The server's lines about fighting, visible happenings, items, the inventory, trade,
// skills, spells and the party, and readying the local player's equipment. Each handler
// takes the whole line, letter included; the dispatcher's table calls them. The side
// panel's inventory lists are in client/item_lists.h.
#include <string>

#include "common/items/item.h"

class ItemList;
struct Card;

// Combat and events.
bool handle_attack_result(const std::string& line);  // 'A': true when the line was used
int make_and_display_dmg_msg(const std::string& line);  // 'D': the damage
void handle_event(const std::string& line);           // 'E'
void handle_cancel_event(const std::string& line);    // 'e'

// Items, the inventory and trade.
void receive_item(const std::string& line);           // 'I'
void handle_removed_item(const std::string& line);    // 'J'
void handle_item_code_change(const std::string& line);  // 'k'
void handle_identify(const std::string& line);        // 'l'
void handle_buy_list_entries(const std::string& line);  // 'u'
void handle_crafting_entry(const std::string& line);  // 'c'

// Skills, spells and the party.
void handle_skill_value(const std::string& line);  // 'S'
void handle_learn_spell(const std::string& line);  // 's'
void handle_party(const std::string& line);        // 'p'

// A merchant's or container's list, built into `list`; the number of entries.
int construct_trade_list(ItemList& list, char kind, int from_stock, int container);
// A carried item of the merchant's kind that he takes for nothing (its tenth of the price
// is below a coin), which the sell list leaves out; the empty item when there is none.
Item worthless_to_merchant(char kind);

// Readies the item (or unreadies it) by the rules of the equipment slots; the caller
// sends the equipment line.
void ready_item(const Item& item);

// The texts a card shows: its flavour name line, its rules, its type ("Creature: Elf"),
// power and toughness ("2/3" for creatures, else empty) and its cost.
std::string card_name_text(const Card& card);
std::string card_rules_text(const Card& card);
std::string card_type_text(const Card& card);
std::string card_stats_text(const Card& card);
std::string card_cost_text(const Card& card);

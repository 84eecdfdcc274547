// Stand-ins for the combat, event, item, inventory, trade, skill, spell and party lines,
// readying items and the side panel's list builders, until they are built: the lines and
// readying change nothing and every list comes out empty, so keys that open a list answer
// as for an empty one. Counting readied copies already works, so that drops of readied
// items are sent right.
#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/local_player.h"
#include "common/items/item_list.h"

bool handle_attack_result(const std::string&) { return false; }
int make_and_display_dmg_msg(const std::string&) { return 0; }
void handle_event(const std::string&) {}
void handle_cancel_event(const std::string&) {}
void receive_item(const std::string&) {}
void handle_removed_item(const std::string&) {}
void handle_item_code_change(const std::string&) {}
void handle_identify(const std::string&) {}
void handle_buy_list_entries(const std::string&) {}
void handle_crafting_entry(const std::string&) {}
void handle_skill_value(const std::string&) {}
void handle_learn_spell(const std::string&) {}
void handle_party(const std::string&) {}

void ready_item(const Item&) {}

std::string card_name_text(const Card&) { return ""; }
std::string card_rules_text(const Card&) { return ""; }
std::string card_type_text(const Card&) { return ""; }
std::string card_stats_text(const Card&) { return ""; }
std::string card_cost_text(const Card&) { return ""; }

namespace {
int empty_list(ItemList& list) {
  list.clear();
  return 0;
}
}  // namespace

int construct_trade_list(ItemList& list, char, int, int) { return empty_list(list); }
int construct_item_list(ItemList& list, int) { return empty_list(list); }
int construct_item_list_sorted_weight(ItemList& list, int) { return empty_list(list); }
int construct_ready_list(ItemList& list) { return empty_list(list); }
int construct_ability_list(ItemList& list) { return empty_list(list); }

int count_readied(const Item& item) {
  const Item* slots[] = {&me.weapon, &me.shield, &me.armour, &me.hat,    &me.gloves, &me.trousers,
                         &me.boots,  &me.amulet, &me.belt,   &me.ring1, &me.ring2};
  if (!item.isValid()) return 0;
  int n = 0;
  for (const Item* slot : slots) n += *slot == item ? 1 : 0;
  return n;
}

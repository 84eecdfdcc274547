// Stand-ins for the combat, event, item, inventory, trade, skill, spell and party lines
// and the side panel's list builders, until they are built: the lines change nothing and
// the lists come out empty.
#include "client/item_messages.h"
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
int construct_trade_list(ItemList& list, char, int, int) {
  list.clear();
  return 0;
}
int construct_item_list(ItemList& list, int) {
  list.clear();
  return 0;
}

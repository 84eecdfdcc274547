// The table of the request letters: for each, the condition the player must meet and its
// handler. Whether the turn step of turn-based play follows is the handler's answer.
#include "common/config.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "world/creatures/player.h"

namespace {

bool alive(Player& p) { return p.hp > 0; }
bool alive_in_own_form(Player& p) { return alive(p) && p.get_health(HN_WEREWOLF_FORM) == 0; }
bool out_of_stocks(Player& p) { return p.get_health(HN_IN_STOCKS) == 0; }
bool alive_and_free(Player& p) { return alive(p) && out_of_stocks(p); }
bool may_spend_orbs(Player& p) { return server_config.is_true("fast_level_up") && alive(p); }
bool pilots_ship(Player& p) { return p.get_health(HN_PILOT) != 0; }

struct Letter {
  char letter;
  PacketRow row;
};

constexpr const char* DEAD = "dead";
// One held in the stocks neither gives nor takes goods, by any request: using an item is
// one (a mug filled at a keg, a shovel, a seed, a deed, or whatever the item's script does).
constexpr const char* HELD = "dead or in the stocks";

PacketTable make_table() {
  const Letter rows[] = {
      {'#', {handle_equipment_sync, alive_in_own_form, "dead or in werewolf form"}},
      {'$', {handle_right_click, nullptr, ""}},
      {'*', {handle_transfer_chunk, nullptr, ""}},
      {'+', {handle_ready, nullptr, ""}},
      {'B', {handle_sell_list, alive, DEAD}},
      {'C', {handle_session, nullptr, ""}},
      {'E', {handle_emote, nullptr, ""}},
      {'F', {handle_view_refresh, nullptr, ""}},
      {'G', {handle_pick_up_around, alive_and_free, HELD}},
      {'H', {handle_stat_orbs, may_spend_orbs, "dead, or stat orbs are not spent this way here"}},
      {'I', {handle_hide, nullptr, ""}},
      {'J', {handle_rearrange, nullptr, ""}},
      {'L', {handle_level_request, nullptr, ""}},
      {'M', {handle_cast, alive, DEAD}},
      {'S', {handle_open_chest, alive_and_free, HELD}},
      {'T', {handle_chat, nullptr, ""}},
      {'U', {handle_use, alive_and_free, HELD}},
      {'X', {handle_dismount, nullptr, ""}},
      {'Y', {handle_data_checksums, nullptr, ""}},
      {'Z', {handle_next_data_file, nullptr, ""}},
      {'^', {handle_level_change, nullptr, ""}},
      {'a', {handle_attack, alive_and_free, HELD}},
      {'b', {handle_buy_list, nullptr, ""}},
      {'c', {handle_crafting, alive, DEAD}},
      {'d', {handle_drop, alive_and_free, HELD}},
      {'e', {handle_meditate, alive, DEAD}},
      {'f', {handle_cannons, pilots_ship, "not piloting a ship"}},
      {'g', {handle_pick_up, alive_and_free, HELD}},
      {'h', {handle_take, out_of_stocks, "in the stocks"}},
      {'i', {handle_inventory_request, nullptr, ""}},
      {'j', {handle_transaction, alive_and_free, HELD}},
      {'m', {handle_move, nullptr, ""}},
      {'n', {handle_key_binding, nullptr, ""}},
      {'q', {handle_session, nullptr, ""}},
      {'r', {handle_bump, nullptr, ""}},
      {'s', {handle_look, alive, DEAD}},
      {'t', {handle_talk, nullptr, ""}},
      {'x', {handle_stat_report, nullptr, ""}},
      {'z', {handle_light, nullptr, ""}},
      {'|', {handle_keep_alive, nullptr, ""}},
  };
  PacketTable table{};
  for (const Letter& l : rows) table[static_cast<size_t>(l.letter - FIRST_PACKET_LETTER)] = l.row;
  return table;
}

}  // namespace

const PacketTable& packet_table() {
  static const PacketTable table = make_table();
  return table;
}

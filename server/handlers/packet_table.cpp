// The table of the request letters: for each, the condition the player must meet, its
// handler, and whether the turn step of turn-based play follows.
#include "common/config.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "world/creatures/player.h"

namespace {

bool alive(Player& p) { return p.hp > 0; }
bool alive_in_own_form(Player& p) { return alive(p) && p.get_health(HN_WEREWOLF_FORM) == 0; }
bool alive_and_free(Player& p) { return alive(p) && p.get_health(HN_IN_STOCKS) == 0; }
bool may_spend_orbs(Player& p) { return server_config.is_true("fast_level_up") && alive(p); }
bool pilots_ship(Player& p) { return p.get_health(HN_PILOT) != 0; }

struct Letter {
  char letter;
  PacketRow row;
};

constexpr const char* DEAD = "dead";

PacketTable make_table() {
  const Letter rows[] = {
      {'#', {handle_equipment_sync, alive_in_own_form, "dead or in werewolf form", false}},
      {'$', {handle_right_click, nullptr, "", false}},
      {'*', {handle_transfer_chunk, nullptr, "", false}},
      {'+', {handle_ready, nullptr, "", false}},
      {'B', {handle_sell_list, alive, DEAD, false}},
      {'C', {handle_session, nullptr, "", false}},
      {'E', {handle_emote, nullptr, "", false}},
      {'F', {handle_view_refresh, nullptr, "", false}},
      {'G', {handle_pick_up_around, alive, DEAD, true}},
      {'H', {handle_stat_orbs, may_spend_orbs, "dead, or stat orbs are not spent this way here", false}},
      {'I', {handle_hide, nullptr, "", true}},
      {'J', {handle_rearrange, nullptr, "", false}},
      {'L', {handle_level_request, nullptr, "", false}},
      {'M', {handle_cast, alive, DEAD, true}},
      {'S', {handle_open_chest, alive, DEAD, true}},
      {'T', {handle_chat, nullptr, "", false}},
      {'U', {handle_use, alive, DEAD, false}},  // the turn step only after a use that counts
      {'X', {handle_dismount, nullptr, "", false}},
      {'Y', {handle_data_checksums, nullptr, "", false}},
      {'Z', {handle_next_data_file, nullptr, "", false}},
      {'^', {handle_level_change, nullptr, "", false}},  // the turn step on most paths
      {'a', {handle_attack, alive_and_free, "dead or in the stocks", true}},
      {'b', {handle_buy_list, nullptr, "", false}},
      {'c', {handle_crafting, alive, DEAD, true}},
      {'d', {handle_drop, alive, DEAD, true}},
      {'e', {handle_meditate, alive, DEAD, false}},
      {'f', {handle_cannons, pilots_ship, "not piloting a ship", false}},
      {'g', {handle_pick_up, alive, DEAD, true}},
      {'h', {handle_take, nullptr, "", false}},
      {'i', {handle_inventory_request, nullptr, "", false}},
      {'j', {handle_transaction, alive, DEAD, false}},
      {'m', {handle_move, nullptr, "", false}},  // the turn step on most paths
      {'n', {handle_key_binding, nullptr, "", false}},
      {'q', {handle_session, nullptr, "", false}},
      {'r', {handle_bump, nullptr, "", false}},
      {'s', {handle_look, alive, DEAD, false}},
      {'t', {handle_talk, nullptr, "", false}},
      {'x', {handle_stat_report, nullptr, "", false}},
      {'z', {handle_light, nullptr, "", true}},
      {'|', {handle_keep_alive, nullptr, "", false}},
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

#include "social/commands_character.h"

#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "services/accounts_file.h"
#include "services/database/query_thread.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/server_calls.h"
#include "social/clans.h"
#include "social/commands_test_server.h"
#include "social/goods_receipts.h"
#include "world/creatures/health.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

namespace {

// The adamantium coins (0x44f) a player may move between his characters: the no-drop kind.
Item adamantium_coins() {
  Item coins(BASE_ADAMANTIUM_COIN);
  set_no_drop(coins);
  return coins;
}

void tell_delete_warnings(int id, const std::string& name) {
  net.sckSend(id, "M %cTHE /delete COMMAND WILL PERMANENTLY DELETE THIS CHARACTER!", COLOUR_RED);
  net.sckSend(id, "M %cCharacter deletion is permanent and irreversible!", COLOUR_RED);
  net.sckSend(id, "M %cIF YOU REALLY WANT TO DELETE THIS CHARACTER \"%s\", type /delete DELETE", COLOUR_RED,
              name.c_str());
}

void tell_races(int id) {
  send_message(id, "usage: race <racenum>");
  std::string list;
  for (int r = 0; r < sc.max_races(); ++r) list += (r ? ", " : "") + sc.get_racename(r) + "=" + std::to_string(r);
  send_message(id, list);
}

}  // namespace

// Only a dead player out of jail comes here (the row, command_words.cpp).
void cmd_return_to_life(CommandContext& ctx) { server_calls.process_packet(ctx.id, "^ d", true); }

void cmd_delete_character(CommandContext& ctx) {
  Player& p = ctx.player;
  if (ctx.args != "DELETE") {
    tell_delete_warnings(ctx.id, p.name);
    return;
  }
  const std::string name = p.name, account = p.account_name;
  // His link and his file go to the store together, in this pass, so that one save point
  // takes both: whenever the server dies he is whole or gone whole, never a file without
  // its link (a name taken for good). The link goes first: it is what can fail, and then
  // nothing has changed.
  if (!remove_from_accounts_file(account, name)) {
    send_message(ctx.id, DELETION_REFUSED_TEXT);
    return;
  }
  p.delete_plr_file(get_server_dir_path("splayers", ""));
  p.file_deleted = true;
  clans.leave(name);
  do_permadeath(ctx.id, false);
  writelog("Character n=%s a=%s DELETED by request!", name.c_str(), account.c_str());
}

// The coins leave the pack at once; the row is written once that is saved, however long
// the database takes (social/goods_receipts.h): without a database he keeps them, and a
// row the database refuses gives them back.
void cmd_send_coins_to_delivery(CommandContext& ctx) {
  if (on_test_server()) {
    send_message(ctx.id, "Not on alpha!");
    return;
  }
  const Item coins = adamantium_coins();
  const int amount = next_int(ctx, 0);
  if (amount >= 1 && amount <= get_player_item_qty(ctx.id, coins)) {
    // Each sending is a row of its own, kept after he has taken the coins again.
    if (!take_database_row(ctx.id)) return;
    const int id = ctx.id;
    const std::string name = ctx.player.name;
    const bool handed_in = add_delivery(id, coins, amount, [id, name, coins, amount](bool written) {
      const Player* q = in_game_player(id);
      const bool here = q && q->name == name;
      if (written) {
        if (here) net.sckSend(id, "M %s (x%d) sent to the delivery bot!", wl.get_full_name(coins).c_str(), amount);
        return;
      }
      if (here) send_message(id, "The delivery bot could not take them: given back.");
    });
    if (!handed_in) {
      send_message(ctx.id, database_state() == DatabaseState::connected ? DATABASE_BUSY_TEXT
                                                                        : database_unavailable_text());
      return;
    }
    remove_item(ctx.id, coins, amount, true);
    return;
  }
  send_message(ctx.id, "Usage: /sendcoins amount");
  send_message(ctx.id, amount != 0 ? "Invalid amount!"
                                   : "Sends adamantium coins to the delivery bot so they can be moved between your "
                                     "characters, even between servers!");
}

void cmd_change_own_race(CommandContext& ctx) {
  Player& p = ctx.player;
  if (!on_test_server()) {
    send_message(ctx.id, "Alpha server only!");
    return;
  }
  const int race = next_int(ctx, -1);
  const race_struct* chosen = race >= 0 && race < sc.max_races() ? sc.get_race(static_cast<int16_t>(race)) : nullptr;
  if (!chosen) {
    tell_races(ctx.id);
    return;
  }
  if (p.class_cap_bonus > 0) {
    send_message(ctx.id, "Tgt player cap bonus is > 0! Can't chg race.");
    return;
  }
  p.race = static_cast<short>(race);
  // A race without a look of that gender keeps the old one rather than read past the list.
  const std::vector<int>& tiles = p.gender == 'M' ? chosen->male_tiles : chosen->female_tiles;
  if (!tiles.empty()) p.code = tiles[static_cast<size_t>(int_rand(static_cast<int>(tiles.size())))];
  net.sckSend(ctx.id, "M %cYour race has been changed to %s - relog immediately!", COLOUR_RED, chosen->name.c_str());
}

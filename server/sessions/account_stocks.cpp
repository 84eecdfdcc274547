#include "server/sessions/account_stocks.h"

#include "common/id_pool.h"
#include "common/log.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

void put_account_in_stocks(int slot) {
  Player& p = player_table[slot];
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* other = in_game_player(i);
    if (i == slot || !other || other->dm || other->account_name != p.account_name) continue;
    writelog("Player (or account) already in use (putting in stocks): (a=%s loggingin=%s ingame=%s",
             p.account_name.c_str(), p.name.c_str(), other->name.c_str());
    p.set_health(HN_IN_STOCKS, ACCOUNT_STOCKS);
    other->set_health(HN_IN_STOCKS, ACCOUNT_STOCKS);
    sync_health(i);
    send_message(i, ACCOUNT_STOCKS_REASON);
  }
}

void release_account_from_stocks(int leaving_slot) {
  const Player& leaver = player_table[leaving_slot];
  if (leaver.dm) return;
  int held = -1, others = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* other = in_game_player(i);
    if (i == leaving_slot || !other || other->dm || other->account_name != leaver.account_name) continue;
    ++others;
    if (other->get_health(HN_IN_STOCKS) == ACCOUNT_STOCKS) held = i;
  }
  // Only the last character of the account left in the game is free again; the staff's
  // stocks (a count of seconds) are theirs to end.
  if (others != 1 || held < 0) return;
  player_table[held].set_health(HN_IN_STOCKS, 0);
  sync_health(held);
  send_message(held, "The other character of your account has left: you are free to move again.");
}


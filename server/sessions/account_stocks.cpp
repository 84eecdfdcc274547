#include "server/sessions/account_stocks.h"

#include "common/id_pool.h"
#include "common/log.h"
#include "services/messages.h"
#include "services/players_online.h"

void put_account_in_stocks(int slot, bool dm) {
  Player& p = player_table[slot];
  p.release_account_hold();
  if (dm || p.staff_stocks() < 0) p.set_health(HN_IN_STOCKS, 0);
  if (dm) return;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* other = in_game_player(i);
    if (i == slot || !other || other->dm || other->account_name != p.account_name) continue;
    writelog("Player (or account) already in use (putting in stocks): (a=%s loggingin=%s ingame=%s",
             p.account_name.c_str(), p.name.c_str(), other->name.c_str());
    p.hold_for_account();
    other->hold_for_account();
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
    if (other->held_for_account()) held = i;
  }
  // Only the last character of the account left in the game is let go; the staff's stocks
  // hold him still until their count runs out or they end them.
  if (others != 1 || held < 0) return;
  const bool free = player_table[held].release_account_hold();
  sync_health(held);
  if (free) send_message(held, "The other character of your account has left: you are free to move again.");
}

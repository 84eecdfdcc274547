/*
 * Turns an item for a player's account into an insert statement and hands it to the goods-move
 * keeper, which reports the outcome through the callback.
 */
#include "services/database/delivery_queue.h"

#include <utility>

#include "common/strings.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

bool add_delivery(int slot, const Item& item, int qty, std::function<void(bool)> written) {
  const Player* p = in_game_player(slot);
  if (!p || database_state() != DatabaseState::connected) return false;
  // The final true keeps the move for another try when the database cannot be reached.
  move_goods("delivery written",
             sprintf_to_string("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) "
                               "values (0,'%s',1,'','%s',%d,0)",
                               db_escape(p->account_name).c_str(), db_escape(item.str()).c_str(), qty),
             std::move(written), true);
  return true;
}

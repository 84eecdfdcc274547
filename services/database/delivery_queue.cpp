#include "services/database/delivery_queue.h"

#include "common/strings.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

bool add_delivery(int slot, const Item& item, int qty) {
  const Player* p = in_game_player(slot);
  if (!p || !db) return false;
  return db_execute(sprintf_to_string("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) "
                                      "values (0,'%s',1,'','%s',%d,0)",
                                      db_escape(p->account_name).c_str(), db_escape(item.str()).c_str(), qty));
}

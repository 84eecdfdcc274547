/*
 * Builds up a multi-item drop in item_drop and words each drop as a request to the server. The
 * first function changes only local choices; the second sends its request or adds it to the
 * caller's string, and leaves inventory and item_drop as they are.
 */
#include "client/multi_drop.h"

#include "client/item_lists.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/ui.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"

void select_items_to_drop(const Item& item) {
  const int chosen = item_drop.get_count(item);
  if (chosen == 0) {
    if (item_drop.size() >= MAX_DROP_ITEMS) {
      display().msg("Max %d items can be dropped at a time.", MAX_DROP_ITEMS);
      return;
    }
    item_drop.set(item, 1);
    return;
  }
  const int held = inventory.get_qty(item);
  // With five held, repeated choices run 1, 5, 0; with one held, they run 1, 0.
  item_drop.set(item, chosen == 1 && held > 1 ? held : 0);
}

bool request_drop(const Item& item, int count, int held, int x, int y, std::string& collected) {
  TraceScope ts("request drop");
  const bool dm = me.is_dm();
  if (held <= 0 && !dm) {
    ts.log("no item!");
    return true;
  }
  const int readied = count_readied(item);
  if (readied > 0 && readied >= held && !dm) return true;
  // With one of five readied, a count of 5 goes out as 4, while a count of 1 stays 1.
  if (readied > 0 && count > 1) --count;
  const std::string request = sprintf_to_string("d %d %d %s %d", x, y, item.str().c_str(), count);
  if (collected == "x") {
    net.sckSend(request);
  } else {
    if (!collected.empty()) collected += ':';
    collected += request;
  }
  return false;
}

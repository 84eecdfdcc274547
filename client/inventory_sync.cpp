#include "client/inventory_sync.h"

#include <vector>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/keep_alive.h"
#include "client/list_fill.h"
#include "client/object_lists.h"
#include "client/server_list_limits.h"
#include "client/start_flags.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/loggable.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "common/strings.h"

namespace {

// A piece that brings no entry (it does not inflate, holds none, or comes once the sync has
// taken all it believes) is a server's fault; after this many the sync has failed.
constexpr int MAX_IDLE_PIECES = 20;

// Every node of the kind leaves the inventory in one walk (a removal by item walks the list
// from its head for each).
void remove_kind(bool bank) {
  item_list_node* n = inventory.head;
  while (n) {
    item_list_node* next = n->next;
    if (is_in_bank(n->item) == bank) {
      if (n->prev) n->prev->next = next;
      else inventory.head = next;
      if (next) next->prev = n->prev;
      delete n;
      --inventory.count;
    }
    n = next;
  }
  inventory.calc_weight();
}

}  // namespace

size_t add_synced_entries(ListFill& fill, const ItemList& list, const std::string& text, size_t room) {
  std::vector<std::string> entries;
  split(text, ":", entries);
  size_t taken = 0;
  for (const std::string& entry : entries) {
    if (entry.empty()) break;
    std::vector<std::string> parts;
    if (split(entry, "@", parts) != 1 || parts[0].size() > MAX_ITEM_TEXT) continue;
    if (list.count >= MAX_INVENTORY_NODES || taken >= room) {
      writelog("inventory sync: more than %d entries, %s left out", MAX_INVENTORY_NODES, loggable(parts[0]).c_str());
      break;
    }
    fill.add(Item(parts[0]), static_cast<int32_t>(parse_hex(parts[1])), 1);
    ++taken;
  }
  return taken;
}

size_t add_synced_entries(ItemList& list, const std::string& text, size_t room) {
  ListFill fill(list, inventory_bound());
  return add_synced_entries(fill, list, text, room);
}

bool next_server_line(std::string& line) {
  for (;;) {
    if (!dispatch.grouped_messages.empty()) {
      line = std::move(dispatch.grouped_messages.back());
      dispatch.grouped_messages.pop_back();
      return true;
    }
    if (net.sckRecv(0, line, true) < 0) return false;
    if (line.size() < 2 || line[0] != '*') return true;
    handle_batch(line);
  }
}

bool sync_inventory(int kind) {
  TraceScope ts("sync_inventory");
  remove_kind(kind != 0);
  inventory_synced = false;
  // A sync takes no more entries than a list may hold, and ends as failed once the server
  // has sent too many pieces that brought none: it cannot hold the client here for ever.
  size_t room = MAX_INVENTORY_NODES;
  int idle_pieces = 0;
  // One filling for the whole exchange: the inventory is walked once, not once a piece.
  ListFill fill(inventory, inventory_bound());
  keep_alive_now();
  net.sckSend("*");
  std::string message;
  for (;;) {
    if (!next_server_line(message)) {
      ts.log("receive failed");
      return true;
    }
    if (message.empty() || message == "EI") break;
    const size_t taken = add_synced_entries(fill, inventory, inflate(message), room);
    room -= taken;
    if (taken == 0 && ++idle_pieces > MAX_IDLE_PIECES) {
      writelog("inventory sync: %d pieces without an entry, given up", idle_pieces);
      return true;
    }
    keep_alive_now();
    net.sckSend("*");
  }
  net.sckSend("**");
  inventory_synced = true;
  return false;
}

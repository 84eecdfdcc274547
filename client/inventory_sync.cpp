#include "client/inventory_sync.h"

#include <vector>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "common/strings.h"

namespace {

// A list of items this long is far beyond any inventory; a server that keeps sending
// more is not believed further.
constexpr int32_t MAX_SYNCED_NODES = 20000;

void remove_kind(bool bank) {
  std::vector<Item> doomed;
  for (const item_list_node* n = inventory.head; n; n = n->next)
    if (is_in_bank(n->item) == bank) doomed.push_back(n->item);
  for (const Item& item : doomed) inventory.remove(item, -1);
}

}  // namespace

void add_synced_entries(ItemList& list, const std::string& text) {
  std::vector<std::string> entries;
  split(text, ":", entries);
  for (const std::string& entry : entries) {
    if (entry.empty()) return;
    std::vector<std::string> parts;
    if (split(entry, "@", parts) != 1) continue;
    if (list.count >= MAX_SYNCED_NODES) {
      writelog("inventory sync: more than %d entries, %s left out", MAX_SYNCED_NODES, parts[0].c_str());
      return;
    }
    list.add(Item(parts[0]), static_cast<int32_t>(parse_hex(parts[1])), 1);
  }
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
  net.sckSend("*");
  std::string message;
  for (;;) {
    if (!next_server_line(message)) {
      ts.log("receive failed");
      return true;
    }
    if (message.empty() || message == "EI") break;
    add_synced_entries(inventory, inflate(message));
    net.sckSend("*");
  }
  net.sckSend("**");
  inventory_synced = true;
  return false;
}

#include "services/inventory_sync.h"

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/id_pool.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

uint64_t inventory_moves_tried = 0;

namespace {

// A chunk is sent once its text passes this many characters.
constexpr size_t CHUNK_TEXT = 10000;

void send_chunk(int id, const std::string& text) {
  const std::string stream = deflate(text);
  if (!stream.empty()) net.sckSend(id, stream);
}

// The decimal number a field begins with, as the client writes it; 0 when it begins with
// none (or one beyond the int range).
int leading_int(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The whole field as a decimal number.
bool whole_number(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

item_list_node* first_equal(const ItemList& list, const Item& item) {
  for (item_list_node* n = list.head; n; n = n->next)
    if (n->item == item) return n;
  return nullptr;
}

// One visible place up (or down); false when the item is absent or already at that end of
// the list, so that further moves the same way could change nothing.
bool move_once(ItemList& list, const Item& item, bool up) {
  const item_list_node* n = first_equal(list, item);
  if (!n || (up ? n->prev : n->next) == nullptr) return false;
  if (up)
    list.move_up(item);
  else
    list.move_down(item);
  return true;
}

void apply_entry(ItemList& list, const std::string& entry) {
  std::vector<std::string> parts;
  if (split(entry, "@", parts) != 1) return;
  int64_t delta = 0;
  if (!whole_number(parts[1], delta) || delta == 0) return;
  const Item item(parts[0]);
  // Every move that changes the list takes the item one node nearer the end it goes to, so
  // no more moves than the list has nodes can be needed.
  const uint64_t wanted = delta > 0 ? static_cast<uint64_t>(delta) : 0 - static_cast<uint64_t>(delta);
  const uint64_t steps = wanted < static_cast<uint64_t>(list.count) ? wanted : static_cast<uint64_t>(list.count);
  for (uint64_t i = 0; i < steps; ++i) {
    ++inventory_moves_tried;
    if (!move_once(list, item, delta > 0)) break;
  }
}

uint32_t both_checksums(const ItemList& list) { return list.checksum(false) + list.checksum(true); }

}  // namespace

namespace {

enum class Storage { carried, bank };

void send_storage(int id, Storage storage, Notice notice) {
  TraceScope trace("send_inventory");
  Player* p = get_player_ptr(id, false);
  if (!p) return;
  const bool bank = storage == Storage::bank;
  if (bank) {
    if (notice == Notice::announced) net.sckSend(id, "M Receiving bank inventory ...");
    p->bank_sent = true;
  }
  net.sckSend(id, "h %d", bank ? 1 : 0);
  std::string text;
  for (const item_list_node* n = player_inventories[id].head; n; n = n->next) {
    if (!is_hidden(n->item) && is_in_bank(n->item) == bank) {
      text += n->item.str();
      append_format(text, "@%" PRIx32 ":", static_cast<uint32_t>(n->quantity));
    }
    if (text.size() > CHUNK_TEXT) {
      send_chunk(id, text);
      text.clear();
    }
  }
  if (!text.empty()) send_chunk(id, text);
  net.sckSend(id, "EI");
  if (notice == Notice::announced && !bank) {
    net.sckSend(id, "M Inventory sync complete.");
    writelog("%s", ("Synched player " + p->name + " inventory.").c_str());
  }
}

}  // namespace

void send_inventory(int id, Notice notice) { send_storage(id, Storage::carried, notice); }

void send_bank_inventory(int id, Notice notice) { send_storage(id, Storage::bank, notice); }

void check_inventory_checksums(int id, uint32_t carried, uint32_t bank, Notice bank_notice) {
  TraceScope trace("check_inventory_checksums");
  Player* p = in_game_player(id);
  if (!p) return;
  const ItemList& list = player_inventories[id];
  const uint32_t c = list.checksum(false), k = list.checksum(true);
  trace.log("carried %u (client %u), bank %u (client %u), bank sent %d", c, carried, k, bank, p->bank_sent ? 1 : 0);
  if (carried != c) send_inventory(id, Notice::announced);
  if (bank != k || !p->bank_sent) send_bank_inventory(id, bank_notice);
}

void rearrange_inventory(int id, const std::string& text) {
  TraceScope trace("rearrange_inventory");
  Player* p = in_game_player(id);
  if (!p) return;
  std::vector<std::string> fields;
  if (split(text, "\t", fields) < 2) return;
  const int target = leading_int(fields[1]);
  ItemList* list = &player_inventories[id];
  if (target >= FIRST_SENTIENT_ID) {
    Monster* m = get_monster_ptr(target);
    if (!m || !m->inventory) return;
    // Only the owner of a container or merchant (or a dungeon master) arranges its goods.
    if (!p->dm && m->owner_name != p->name && m->owner_name != p->account_name) {
      writelog("rearrange_inventory: %s (id=%d) may not arrange the goods of creature %d", p->name.c_str(), id,
               target);
      return;
    }
    list = m->inventory.get();
  }
  const bool own = list == &player_inventories[id];
  const uint32_t before = both_checksums(player_inventories[id]);
  std::vector<std::string> entries;
  split(fields[2], ":", entries);
  for (const std::string& entry : entries) apply_entry(*list, entry);
  if (own && both_checksums(player_inventories[id]) != before) {
    player_log(id, "HACK: checksum failed after rearraging inv for id=%d", id);
    send_inventory(id, Notice::announced);
  }
}

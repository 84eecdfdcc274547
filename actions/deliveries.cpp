// Whole sets of items for a named player, online or not, and the goods of a trade.
#include "actions/deliveries.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/id_pool.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/state_store.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

using Parcels = std::vector<std::pair<Item, int>>;

// Where a player's goods go: the slot he holds, or his player file.
struct Receiver {
  int slot = -1;
  std::string file;
};

// The slot a player of that name holds: in the game, link-dead or still logging in (his
// file read, his account known). His record will be saved over his file, so what he is
// given must reach the record. The slot in the game first; -1 when none.
int slot_holding(const std::string& name) {
  const std::string wanted = to_lower(name);
  int found = -1;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player& p = player_table[i];
    if (!player_ids.is_used(i) || p.account_name.empty() || to_lower(p.name) != wanted) continue;
    if (p.in_use) return i;
    found = i;
  }
  return found;
}

// False (logged) when the goods have nowhere to go: an append never makes a player file.
bool find_receiver(const std::string& name, const char* what, Receiver& r) {
  r.slot = slot_holding(name);
  if (r.slot >= 0) return true;
  if (is_valid_player_name(name)) {
    r.file = player_file_path(get_server_dir_path("splayers", ""), name);
    if (platform::state_file_exists(r.file)) return true;
  }
  writelog("%s: no player file for [%s], the goods stay where they are", what, strip_control_bytes(name).c_str());
  return false;
}

// One item into the bank of the player in the slot: announced once his bank list has
// reached his client, silently before (the whole bank goes out later). False when it did
// not arrive.
bool bank_for(int slot, const Item& item, int quantity) {
  const Item banked = put_in_bank(item);
  const bool in_game = in_game_player(slot) != nullptr;
  if (in_game && player_table[slot].bank_sent) {
    give_item(slot, banked, quantity, true);
    return true;
  }
  if (player_inventories[slot].add(banked, quantity, 1, false)) return true;
  // Only a stack at the top of the int range refuses more; give_item drops the surplus.
  if (!in_game) return false;
  give_item(slot, banked, quantity, true);
  return true;
}

// The "ITEM=" lines added to the player file, which is replaced whole or not at all, so
// that no half-written file stands in for the player's; with the rest of the save it is
// written, so that the goods are on disk here or where they came from. False when it
// was not written.
bool append_to_player_file(const std::string& path, const Parcels& parcels) {
  std::optional<std::string> text = platform::read_state_file(path);
  if (!text) return false;
  if (!text->empty() && text->back() != '\n') *text += '\n';
  for (const auto& [item, quantity] : parcels)
    append_format(*text, "ITEM=%s %d\n", put_in_bank(item).str().c_str(), quantity);
  // A file past this size is refused whole at login: the player would lose everything.
  if (text->size() > MAX_PLAYER_FILE_SIZE) return false;
  return platform::save_state_file(path, std::move(*text));
}

bool write_to_file(const Receiver& r, const Parcels& parcels, const char* what) {
  if (append_to_player_file(r.file, parcels)) return true;
  writelog("%s: could not add %d items to %s, the goods stay where they are", what, static_cast<int>(parcels.size()),
           r.file.c_str());
  return false;
}

Parcels parcels_of(const ItemList& list) {
  Parcels out;
  for (const item_list_node* n = list.head; n; n = n->next) out.emplace_back(n->item, n->quantity);
  return out;
}

}  // namespace

void return_merchant_items(Monster* m, const std::string& name) {
  TraceScope trace("return_merchant_items");
  if (!m || !m->inventory) return;
  Receiver r;
  if (!find_receiver(name, "return_merchant_items", r)) return;
  const Parcels parcels = parcels_of(*m->inventory);
  if (r.slot < 0) {
    if (write_to_file(r, parcels, "return_merchant_items")) m->inventory->clear();
    return;
  }
  const int monster_id = m->id;
  for (const auto& [item, quantity] : parcels) {
    if (!bank_for(r.slot, item, quantity)) {
      writelog("return_merchant_items: %d of %s stay with creature %d", quantity, item.str().c_str(), monster_id);
      continue;
    }
    Monster* source = get_monster_ptr(monster_id);
    if (source && source->inventory) source->inventory->remove(item, quantity);
  }
}

void send_pile_to_player(int x, int y, int level, const std::string& name) {
  TraceScope trace("send_pile_to_player");
  SMap* map = get_loaded_map(level);
  if (!map || !map->on_map(x, y)) return;
  Parcels parcels;
  for (const MapItem* rec = map->get_item_ptr(x, y); rec; rec = rec->next)
    parcels.emplace_back(rec->code, rec->qty);
  if (parcels.empty()) return;
  Receiver r;
  if (!find_receiver(name, "send_pile_to_player", r)) return;
  if (r.slot < 0) {
    if (write_to_file(r, parcels, "send_pile_to_player")) map->destroy_pile(x, y);
    return;
  }
  // Top first: each item leaves the pile once it has arrived.
  for (const auto& [item, quantity] : parcels) {
    if (!bank_for(r.slot, item, quantity)) {
      writelog("send_pile_to_player: %d of %s stay at %d,%d on level %d", quantity, item.str().c_str(), x, y, level);
      return;
    }
    if (SMap* still = get_loaded_map(level)) still->removeitm(x, y, nullptr, nullptr, nullptr);
  }
}

bool give_to_named_player(const std::string& name, const Item& item, int quantity, const char* what) {
  Receiver r;
  if (!find_receiver(name, what, r)) return false;
  if (r.slot >= 0 && in_game_player(r.slot)) {
    give_item(r.slot, item, quantity, true);
    return true;
  }
  if (r.slot >= 0) return bank_for(r.slot, item, quantity);
  return write_to_file(r, {{item, quantity}}, what);
}

void give_trade_items(int from, int to, bool quiet) {
  if (from < 0 || from >= MAX_PLAYERS) return;
  Parcels goods;
  for (const item_list_node* n = trade_baskets[from].head; n; n = n->next) goods.emplace_back(n->item, n->quantity);
  for (const auto& [item, quantity] : goods) give_item(to, item, quantity, quiet);
}

void end_trade(int a, int b) {
  for (int slot : {a, b}) {
    if (slot < 0 || slot >= MAX_PLAYERS) continue;
    Player& p = player_table[slot];
    p.set_health(HN_TRADING, 0);
    p.cooloffs[CO_TRADE] = 0;
    p.trade_partner.clear();
  }
}

#include "actions/random_picks.h"

#include <cstdint>

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "platform/random.h"
#include "services/players_online.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/player.h"

uint64_t random_pick_entries_walked = 0;

namespace {

// A number in [0, total), as int_rand would draw it from a pool of that many copies. A
// total the 15-bit generator reaches is drawn exactly so; a larger one joins four draws
// (60 bits), so every unit of a stack of billions has its chance.
uint64_t draw_below(uint64_t total) {
  constexpr uint64_t ONE_DRAW = uint64_t{platform::RAND15_MAX} + 1;
  if (total <= ONE_DRAW) return static_cast<uint64_t>(int_rand(static_cast<int>(total)));
  uint64_t r = 0;
  for (int i = 0; i < 4; ++i) r = (r << 15) | static_cast<uint64_t>(raw_rand());
  return r % total;
}

// A unit of the qualifying items, each stack weighted by its quantity.
template <class Qualifies>
Item pick_weighted(int id, Qualifies qualifies) {
  if (!in_game_player(id)) return Item();
  const ItemList& list = player_inventories[id];
  uint64_t total = 0;
  for (const item_list_node* n = list.head; n; n = n->next) {
    ++random_pick_entries_walked;
    if (n->quantity > 0 && qualifies(n->item)) total += static_cast<uint64_t>(n->quantity);
  }
  if (total == 0) return Item();
  uint64_t at = draw_below(total);
  for (const item_list_node* n = list.head; n; n = n->next) {
    ++random_pick_entries_walked;
    if (n->quantity <= 0 || !qualifies(n->item)) continue;
    if (at < static_cast<uint64_t>(n->quantity)) return n->item;
    at -= static_cast<uint64_t>(n->quantity);
  }
  return Item();
}

}  // namespace

Item get_random_food(int id) {
  return pick_weighted(id, [](const Item& it) { return wl.is_food(it) && !is_in_bank(it) && !wl.is_named(it); });
}

Item get_random_blessed_card(int id) {
  return pick_weighted(id,
                       [](const Item& it) { return get_base_code(it) == BASE_CARD && !is_in_bank(it) && is_blessed(it); });
}

// The inventory's two heavy paths on the bundled world's town, each against its baseline in
// the same run:
// - sending a 300-entry list to the client (text, deflate, send) against one checksum walk
//   of the same list, with the bytes a send puts on the wire;
// - "G" on a pile of 50 items through process_packet against the bare moves of those items
//   (50 svmapcls:removeitm calls and ItemList::add).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_server.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "server/dispatcher.h"
#include "services/inventory_sync.h"
#include "tests/server/in_process_world.h"

namespace {

constexpr int kX = 20, kY = 8;
constexpr int kListEntries = 300;
constexpr int kPileItems = 50;
constexpr int kDrainEvery = 16;

struct InventoryWorld {
  InventoryWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1)) return;
    world.place_player(0, "Bencher", kX, kY);
    ready = true;
  }

  // Reads what the client was sent; the payload bytes.
  int64_t drain_bytes() {
    int64_t bytes = 0;
    std::string payload;
    while (players.clients[0]->get_message(0, payload) == 1) bytes += static_cast<int64_t>(payload.size());
    return bytes;
  }

  SMap* town() { return get_loaded_map(InProcessWorld::TOWN); }

  // Fifty apples, each of a name of its own, on the player's square.
  bool lay_pile() {
    SMap* map = town();
    map->destroy_pile(kX, kY);
    for (int i = 0; i < kPileItems; ++i) {
      Item apple(0xc1);
      apple.setName("Apple" + std::to_string(i));
      map->pile_item(kX, kY, 1, apple, false, 0, "");
    }
    return map->count_pile_items(kX, kY) == kPileItems;
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

InventoryWorld& shared_world() {
  static InventoryWorld w;
  return w;
}

// 300 carried entries of varied names and quantities, and a bank beside them.
bool fill_list(ItemList& list) {
  list.clear();
  for (int i = 0; i < kListEntries; ++i) {
    Item carrot(0xc5);
    carrot.setName("Carrot_of_the_field_" + std::to_string(i));
    list.add(carrot, 1 + i * 37);
    list.add(put_in_bank(carrot), 2);
  }
  return list.count == 2 * kListEntries && list.count_visible() == kListEntries;
}

void BM_SendInventory300(benchmark::State& state) {
  InventoryWorld& w = shared_world();
  if (!w.ready || !fill_list(player_inventories[0])) {
    state.SkipWithError("the bundled world, the client or the 300-entry list did not load");
    return;
  }
  w.drain_bytes();
  send_inventory(0, Notice::silent);
  const int64_t bytes_per_send = w.drain_bytes();
  if (bytes_per_send < 100) {
    state.SkipWithError("the list did not reach the client");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    send_inventory(0, Notice::silent);
    if (++n % kDrainEvery == 0) w.drain_bytes();
  }
  w.drain_bytes();
  state.counters["bytes_sent"] = static_cast<double>(bytes_per_send);
  player_inventories[0].clear();
}

void BM_ChecksumWalk300(benchmark::State& state) {
  ItemList list;
  if (!fill_list(list)) {
    state.SkipWithError("the 300-entry list did not fill");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(list.checksum(false));
}

void BM_PickUpPile50(benchmark::State& state) {
  InventoryWorld& w = shared_world();
  if (!w.ready || !w.lay_pile()) {
    state.SkipWithError("the bundled world or the pile did not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    player_inventories[0].clear();
    w.lay_pile();
    w.drain_bytes();
    state.ResumeTiming();
    process_packet(0, "G");
    state.PauseTiming();
    const bool all = w.town()->get_item_ptr(kX, kY) == nullptr && player_inventories[0].count == kPileItems;
    state.ResumeTiming();
    if (!all) {
      state.SkipWithError("\"G\" did not take the whole pile");
      break;
    }
  }
  player_inventories[0].clear();
  w.drain_bytes();
}

void BM_RemoveAndAdd50(benchmark::State& state) {
  InventoryWorld& w = shared_world();
  if (!w.ready || !w.lay_pile()) {
    state.SkipWithError("the bundled world or the pile did not load");
    return;
  }
  ItemList list;
  for (auto _ : state) {
    state.PauseTiming();
    list.clear();
    w.lay_pile();
    state.ResumeTiming();
    SMap* map = w.town();
    for (int i = 0; i < kPileItems; ++i) {
      int qty = 0;
      Item item;
      map->removeitm(kX, kY, &qty, &item, nullptr);
      list.add(item, qty, 1, false);
    }
    if (list.count != kPileItems) {
      state.SkipWithError("the pile did not move into the list");
      break;
    }
  }
}

BENCHMARK(BM_SendInventory300);
BENCHMARK(BM_ChecksumWalk300);
BENCHMARK(BM_PickUpPile50);
BENCHMARK(BM_RemoveAndAdd50);

}  // namespace

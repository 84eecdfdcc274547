// The merchant's list: "b" at a merchant of 2,000 entries through process_packet (the
// refusal checks, the list built, packed into messages, group-sent and deflated to the
// client; one entry's quantity changes between two asks, so each list is compressed anew) against one walk of that stock in the same run, with the bytes sent per list. And
// the world save's rewrite of the owned merchants: 200 merchants of 50 entries each
// against one atomic replacement of a file of the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/bench_server.h"
#include "common/id_pool.h"
#include "common/items/item_list.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/textfile.h"
#include "server/dispatcher.h"
#include "social/merchant_files.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"

namespace {

constexpr int kX = 20, kY = 8, kStock = 2000;
constexpr int kOwned = 200, kOwnedStock = 50;
constexpr int kShopHour = 600;

// Distinct entries: one item with a different extension each.
void stock(Monster& m, int entries) {
  m.inventory = std::make_unique<ItemList>();
  item_list_node* last = nullptr;
  for (int n = 1; n <= entries; ++n) last = m.inventory->append_after(last, Item(0x177, n), 1 + n % 7, 5 + n % 90);
  m.inventory->calc_weight();
}

Monster* place_merchant(int x, int y, char kind, const std::string& owner) {
  const int id = sentient_ids.allocate(false);
  Monster* m = monsters.add_merchant(id, 0x21d, x, y, InProcessWorld::TOWN, kind, false);
  if (!m) return nullptr;
  m->set_align(ALIGN_GOOD, true);
  m->all_hours_merch = true;
  m->owner_name = owner;
  m->name = owner.empty() ? "Bench shop" : owner + "'s gear";
  return m;
}

struct MerchantWorld {
  MerchantWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1) || monsters.load_bases() != 0) return;
    world.place_player(0, "Bencher", kX, kY);
    world_time = kShopHour;
    shop = place_merchant(kX + 1, kY, 'g', "");
    if (!shop) return;
    stock(*shop, kStock);
    const ItemList& pack = player_inventories[0];
    line = "b " + std::to_string(pack.checksum(false)) + " " + std::to_string(pack.checksum(true));
    ready = true;
  }
  InProcessWorld world;
  BenchPlayers players;
  Monster* shop = nullptr;
  std::string line;
  bool ready = false;
};

MerchantWorld& shared_world() {
  static MerchantWorld w;
  return w;
}

void BM_BuyListOf2000(benchmark::State& state) {
  MerchantWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, the player's connection or the merchant did not load");
    return;
  }
  process_packet(0, w.line);  // the bank is sent once
  w.players.drain();
  const int64_t before = net.bytes_sent;
  const uint64_t compressed_before = batches_compressed;
  for (auto _ : state) {
    // A sale between two asks: each list differs from the last one sent, so that it is
    // built and compressed anew as in play, not taken from the kept compression.
    item_list_node* first = w.shop->inventory->head;
    first->item = Item(0x177, first->item.get_ext() == 1 ? kStock + 1 : 1);
    process_packet(0, w.line);
    w.players.drain();
  }
  if (batches_compressed - compressed_before < static_cast<uint64_t>(state.iterations()))
    state.SkipWithError("a list was not compressed anew");
  state.counters["bytes_per_list"] =
      static_cast<double>(net.bytes_sent - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// One walk of the same stock, reading every entry.
void BM_WalkOfTheStock(benchmark::State& state) {
  MerchantWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the merchant did not load");
    return;
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (const item_list_node* n = w.shop->inventory->head; n; n = n->next) sum += n->quantity + n->slot;
    benchmark::DoNotOptimize(sum);
  }
}

// The owned merchants beside the shop (which has no owner and is never saved), made at
// the first call; the content of their file.
const std::string& owned_merchants_file() {
  static const std::string content = [] {
    set_kept_player_merchant_lines({});
    for (int n = 0; n < kOwned; ++n) {
      const int id = sentient_ids.allocate(false);
      Monster* m = monsters.add_merchant(id, 0x21d, 1 + n % 40, 1 + n / 40, InProcessWorld::TOWN,
                                         MERCH_PLAYER_MERCHANT, false);
      if (!m) return std::string();
      m->owner_name = "Owner" + std::to_string(n);
      m->name = m->owner_name + "'s gear";
      stock(*m, kOwnedStock);
    }
    if (save_player_merchants() != 0) return std::string();
    return platform::read_binary_file("etc/plyrmerchs.txt").value_or("");
  }();
  return content;
}

void BM_SavePlayerMerchants(benchmark::State& state) {
  if (!shared_world().ready || owned_merchants_file().empty()) {
    state.SkipWithError("the owned merchants were not made or saved");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(save_player_merchants());
  state.counters["file_bytes"] = static_cast<double>(owned_merchants_file().size());
}

void BM_AtomicReplacementOfTheSameSize(benchmark::State& state) {
  if (!shared_world().ready || owned_merchants_file().empty()) {
    state.SkipWithError("the owned merchants were not made or saved");
    return;
  }
  const std::string& content = owned_merchants_file();
  for (auto _ : state) benchmark::DoNotOptimize(platform::write_file_atomically("etc/plyrmerchs_copy.txt", content));
}

BENCHMARK(BM_BuyListOf2000);
BENCHMARK(BM_WalkOfTheStock);
BENCHMARK(BM_SavePlayerMerchants);
BENCHMARK(BM_AtomicReplacementOfTheSameSize);

}  // namespace

// A purchase from a merchant ("j": the merchant at hand, what he may sell, the price, the
// payment before the goods) through process_packet, against the same count of pick-ups
// ("g": one bandage from the square beside the player, put back there directly after each)
// in the same run, for a player in the game on the bundled world's town with a client
// connected to his slot (drained now and then).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_server.h"
#include "common/items/item.h"
#include "common/items/item_list.h"
#include "server/dispatcher.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int kX = 20, kY = 8, kPileX = 21;
constexpr int kDrainEvery = 64;
constexpr int kGold = 1000000;
const Item kBandage(0x177), kGoldCoins(0x100);

struct TradeWorld {
  TradeWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1) || monsters.load_bases() != 0) return;
    world.place_player(0, "Bencher", kX, kY);
    Monster* m = spawn_monster(0x21d, kX - 1, kY, InProcessWorld::TOWN, true);
    if (!m) return;
    m->typ = MON_MERCHANT;
    m->treasure = 'g';  // a general store: the bandage's letter
    // His list was offered to the player, as a "U" line records it: only he takes the "j".
    player_table[0].trade_merchant_id = m->id;
    buy = "j 177 1 " + std::to_string(m->id) + " 1 0 1";
    pick = "g " + std::to_string(kPileX) + " " + std::to_string(kY) + " " + std::to_string(InProcessWorld::TOWN) + " 0";
  }
  InProcessWorld world;
  BenchPlayers players;
  std::string buy, pick;
};

TradeWorld& shared_world() {
  static TradeWorld w;
  return w;
}

bool ready(benchmark::State& state, TradeWorld& w) {
  if (w.world.ready && !w.buy.empty()) return true;
  state.SkipWithError("the bundled world, the player's connection or the merchant did not load");
  return false;
}

void BM_Purchase(benchmark::State& state) {
  TradeWorld& w = shared_world();
  if (!ready(state, w)) return;
  ItemList& pack = player_inventories[0];
  pack.remove(kGoldCoins, pack.get_qty(kGoldCoins));
  pack.add(kGoldCoins, kGold, 1);
  const int bandages = pack.get_qty(kBandage);
  process_packet(0, w.buy);
  if (pack.get_qty(kBandage) != bandages + 1 || pack.get_qty(kGoldCoins) >= kGold) {
    state.SkipWithError("the purchase did not hand over a bandage for gold");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    process_packet(0, w.buy);
    if (++n % kDrainEvery == 0) {
      w.players.drain();
      pack.remove(kBandage, pack.get_qty(kBandage));
      pack.add(kGoldCoins, kGold - pack.get_qty(kGoldCoins), 1);
    }
  }
  w.players.drain();
  state.SetItemsProcessed(state.iterations());
}

void BM_PickUp(benchmark::State& state) {
  TradeWorld& w = shared_world();
  if (!ready(state, w)) return;
  SMap* town = get_loaded_map(InProcessWorld::TOWN);
  ItemList& pack = player_inventories[0];
  town->add_item(kPileX, kY, 1, kBandage, true, 0, "");
  const int bandages = pack.get_qty(kBandage);
  process_packet(0, w.pick);
  if (pack.get_qty(kBandage) != bandages + 1) {
    state.SkipWithError("the pick-up did not take the bandage");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    town->add_item(kPileX, kY, 1, kBandage, true, 0, "");
    process_packet(0, w.pick);
    if (++n % kDrainEvery == 0) {
      w.players.drain();
      pack.remove(kBandage, pack.get_qty(kBandage));
    }
  }
  w.players.drain();
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Purchase);
BENCHMARK(BM_PickUp);

}  // namespace

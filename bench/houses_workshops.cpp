// Houses and workshops on the bundled world's town, each against its baseline in the same
// run:
// - the enchanting wand on a pile of ten items that no recipe matches (all taken, matched,
//   given back, one line to the player), against taking the same ten items off the pile and
//   putting them back alone;
// - a container deed placed through its "U" line, against Monsters::add_merchant and
//   SMap::set_sent_data alone. The container is taken away again outside the timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "actions/houses_workshops.h"
#include "bench/bench_server.h"
#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item.h"
#include "common/utils.h"
#include "server/dispatcher.h"
#include "server/view_seams.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int kX = 20, kY = 8;
constexpr int kPileX = 21, kPileY = 9;  // the ten items
constexpr int kBoxX = 19, kBoxY = 9;    // a square of his house
constexpr int kDrainEvery = 16;
constexpr int kPileSize = 10;
constexpr int ENCHANTING_WAND = 0x541, CONTAINER_DEED = 0x508;
// Ten different items of the world: no two stack, and no recipe exists to match them.
constexpr int kIngredients[kPileSize] = {0xc0, 0xc1, 0xc2, 0xc5, 0xc6, 0x1, 0x6, 0x41, 0x50, 0x53};

struct HouseWorld {
  HouseWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1) || monsters.load_bases() != 0) return;
    install_view_services();
    world.place_player(0, "Bencher", kX, kY);
    player_inventories[0].add(Item(ENCHANTING_WAND), 1);
    player_inventories[0].add(Item(CONTAINER_DEED), 1000000000);
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    if (!town || town->add_feat(kBoxX, kBoxY, FEATURE_HOOK, 0, 0, 0, Item(), "account0") != 0) return;
    town->destroy_pile(kPileX, kPileY);
    for (int code : kIngredients)
      if (town->add_item(kPileX, kPileY, 2, Item(code), true, game_time, "Bencher") != 0) return;
    ready = town->count_pile_items(kPileX, kPileY) == kPileSize;
  }

  SMap& town() { return *get_loaded_map(InProcessWorld::TOWN); }

  // Reads what the client was sent; the number of lines.
  int drain() { return players.drain(); }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

HouseWorld& shared_world() {
  static HouseWorld w;
  return w;
}

void BM_EnchantTenItemsNoRecipe(benchmark::State& state) {
  HouseWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, its pile or the client did not load");
    return;
  }
  w.drain();
  enchant(0, kPileX, kPileY, Item(ENCHANTING_WAND));
  if (w.drain() != 1 || w.town().count_pile_items(kPileX, kPileY) != kPileSize) {
    state.SkipWithError("the wand did not give the pile back with one answer");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    enchant(0, kPileX, kPileY, Item(ENCHANTING_WAND));
    if (++n % kDrainEvery == 0) w.drain();
  }
  w.drain();
}

void BM_TakeAndPutBackTenItems(benchmark::State& state) {
  HouseWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or its pile did not load");
    return;
  }
  SMap& town = w.town();
  std::vector<Item> items(kPileSize);
  std::vector<int> quantities(kPileSize);
  for (auto _ : state) {
    int taken = 0;
    while (town.removeitm(kPileX, kPileY, &quantities[static_cast<size_t>(taken)],
                          &items[static_cast<size_t>(taken)], nullptr) == 0)
      ++taken;
    for (int i = taken; i-- > 0;)
      town.add_item(kPileX, kPileY, quantities[static_cast<size_t>(i)], items[static_cast<size_t>(i)], true, game_time,
                    "Bencher");
  }
  if (town.count_pile_items(kPileX, kPileY) != kPileSize) state.SkipWithError("the pile was not put back whole");
}

// Takes the container on the house square away again.
bool clear_box(HouseWorld& w) {
  Monster* m = w.town().get_mon_ptr(kBoxX, kBoxY);
  if (!m) return false;
  monsters.remove(m->id);
  return true;
}

void BM_ContainerDeedLine(benchmark::State& state) {
  HouseWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or its house did not load");
    return;
  }
  const std::string line = "U " + Item(CONTAINER_DEED).str() + " 19 9 1 1";
  process_packet(0, line);
  if (!clear_box(w)) {
    state.SkipWithError("the deed placed no container");
    return;
  }
  for (auto _ : state) {
    process_packet(0, line);
    state.PauseTiming();
    clear_box(w);
    w.drain();
    state.ResumeTiming();
  }
}

void BM_AddMerchantAndRegister(benchmark::State& state) {
  HouseWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world did not load");
    return;
  }
  const int code = static_cast<int>(server_config.get_hex("bcode_container"));
  SMap& town = w.town();
  for (auto _ : state) {
    const int id = sentient_ids.allocate(false);
    Monster* m = monsters.add_merchant(id, code, kBoxX, kBoxY, InProcessWorld::TOWN, MERCH_PLAYER_MERCHANT, false);
    if (!m) {
      state.SkipWithError("the registry made no container");
      break;
    }
    town.set_sent_data(kBoxX, kBoxY, id, m->code, m);
    state.PauseTiming();
    monsters.remove(id);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_EnchantTenItemsNoRecipe);
BENCHMARK(BM_TakeAndPutBackTenItems);
BENCHMARK(BM_ContainerDeedLine);
BENCHMARK(BM_AddMerchantAndRegister);

}  // namespace

// Chests and searching on the bundled world's town, each against its baseline in the same
// run:
// - "S x y 1" looting a permanent chest that holds 20 items, against the 20
//   SMap::add_item_on_empty_tile calls that spill them, alone;
// - a search ("S x y 0") that calls the bundled `search` hook, against one call of an
//   empty script hook (check_achievement) through the script host.
// The pile is laid out again between iterations with the timer paused, in both loot runs.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

#include "actions/chests.h"
#include "bench/bench_scripts.h"
#include "bench/bench_server.h"
#include "common/items/item.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "rules/chest_opening.h"
#include "server/script_host.h"
#include "services/script_hooks.h"
#include "tests/server/in_process_world.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int kX = 20, kY = 8;             // the player
constexpr int kChestX = 21, kChestY = 8;   // the chest (or the searched square) beside him
constexpr int kItems = 20;
constexpr int kDrainEvery = 16;
constexpr int SHORT_SWORD = 0x1;

struct ChestWorld {
  ChestWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1)) return;
    world.place_player(0, "Bencher", kX, kY);
    init_scripts();
    town = get_loaded_map(InProcessWorld::TOWN);
    ready = lua_state && script_function_defined("search") && script_function_defined("check_achievement") && town && area_is_clear();
  }
  ~ChestWorld() { close_scripts(); }


  // The chest's square and its neighbours hold no pile and no feature.
  bool area_is_clear() const {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (town->get_item_ptr(kChestX + dx, kChestY + dy) || town->features.at(kChestX + dx, kChestY + dy))
          return false;
    return true;
  }
  void clear_area() {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) town->destroy_pile(kChestX + dx, kChestY + dy);
  }
  // The permanent chest on top of its 20 swords.
  void lay_out_chest() {
    clear_area();
    for (int i = 0; i < kItems; ++i) town->pile_item(kChestX, kChestY, 1, Item(SHORT_SWORD), false, -1, "");
    town->pile_item(kChestX, kChestY, 1, make_code(BASE_CHEST, 0, 0, 0), false, -1, "");
  }
  int count_items_around() const {
    int n = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        for (const MapItem* r = town->get_item_ptr(kChestX + dx, kChestY + dy); r; r = r->next) ++n;
    return n;
  }

  // Reads what the client was sent; the number of lines.
  int drain() { return players.drain(0); }

  InProcessWorld world;
  BenchPlayers players;
  SMap* town = nullptr;
  bool ready = false;
};

ChestWorld& shared_world() {
  static ChestWorld w;
  return w;
}

bool skip_unless_ready(benchmark::State& state) {
  if (shared_world().ready) return false;
  state.SkipWithError("the bundled world, its scripts, the client or a clear square beside him did not load");
  return true;
}

void BM_LootPermanentChest(benchmark::State& state) {
  if (skip_unless_ready(state)) return;
  ChestWorld& w = shared_world();
  w.drain();
  w.lay_out_chest();
  open_chest("S 21 8 1", 0);
  if (w.count_items_around() != kItems + 1 || w.drain() < 1) {
    state.SkipWithError("the chest was not looted");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.lay_out_chest();
    if (++n % kDrainEvery == 0) w.drain();
    state.ResumeTiming();
    open_chest("S 21 8 1", 0);
  }
  w.clear_area();
  w.drain();
}

void BM_SpillTwentyItemsAlone(benchmark::State& state) {
  if (skip_unless_ready(state)) return;
  ChestWorld& w = shared_world();
  for (auto _ : state) {
    state.PauseTiming();
    w.clear_area();
    state.ResumeTiming();
    for (int i = 0; i < kItems; ++i)
      w.town->add_item_on_empty_tile(kChestX, kChestY, 1, Item(SHORT_SWORD), true, game_time, "");
  }
  w.clear_area();
}

void BM_SearchWithHook(benchmark::State& state) {
  if (skip_unless_ready(state)) return;
  ChestWorld& w = shared_world();
  w.clear_area();
  w.drain();
  open_chest("S 21 8 0", 0);
  if (w.drain() != 1) {
    state.SkipWithError("the search did not get the answer it is measured for");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    open_chest("S 21 8 0", 0);
    if (++n % kDrainEvery == 0) w.drain();
  }
  w.drain();
}

void BM_EmptyHook(benchmark::State& state) {
  if (skip_unless_ready(state)) return;
  const std::string name = "tame221";
  for (auto _ : state) benchmark::DoNotOptimize(script_check_achievement(0, name));
}

BENCHMARK(BM_LootPermanentChest);
BENCHMARK(BM_SpillTwentyItemsAlone);
BENCHMARK(BM_SearchWithHook);
BENCHMARK(BM_EmptyHook);

}  // namespace

// The monster registry on the server's hot paths: every packet, combat round and script
// call that names a creature looks it up by id, and every monster pass walks the
// enumeration array and rebuilds it afterwards. Each is measured against the plain
// standard container doing the same work in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bench/bench_folder.h"
#include "platform/random.h"
#include "world/creatures/monsters.h"

namespace {

constexpr int kLookupMonsters = 5000;
constexpr int kPassMonsters = 2000;
constexpr int kLookups = 4096;

// Loads one monster kind from a generated file in a throw-away folder.
bool load_bases_once() {
  static const bool loaded = [] {
    const std::filesystem::path dir = make_bench_folder("monsters");
    if (dir.empty()) return false;
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "dat");
    std::filesystem::create_directories(dir / "sdat");
    std::filesystem::current_path(dir);
    std::ofstream("sdat/monsters.txt")
        << "205 0 rat e 2 12 3 8 1d4 6 900 1 4 10 5 0 1 n n n n n n n n n n n y 1 3 0 0 0 0 10 c 0\n";
    int rc = monsters.load_bases();
    std::filesystem::current_path(old);
    remove_bench_folder(dir);
    return rc == 0 && monsters.is_valid_base(0x205);
  }();
  return loaded;
}

// A registry of n monsters with the ids 100 up.
std::unique_ptr<Monsters> make_registry(int n) {
  auto registry = std::make_unique<Monsters>();
  *registry = monsters;
  for (int i = 0; i < n; ++i) registry->add(FIRST_SENTIENT_ID + i, 0x205, i % 200, i / 200, 0);
  return registry;
}

std::vector<int> random_ids(int count) {
  platform::Rand15 rng(4711);
  std::vector<int> ids(kLookups);
  for (int& id : ids) id = FIRST_SENTIENT_ID + (rng.next() * 32768 + rng.next()) % count;
  return ids;
}

Monsters* lookup_registry() {
  static std::unique_ptr<Monsters> registry = load_bases_once() ? make_registry(kLookupMonsters) : nullptr;
  return registry.get();
}

Monsters* pass_registry() {
  static std::unique_ptr<Monsters> registry = load_bases_once() ? make_registry(kPassMonsters) : nullptr;
  return registry.get();
}

void BM_GetById(benchmark::State& state) {
  Monsters* registry = lookup_registry();
  if (!registry || registry->table.node_count != kLookupMonsters) return state.SkipWithError("monsters not loaded");
  const std::vector<int> ids = random_ids(kLookupMonsters);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(registry->get_by_id(ids[i++ & (kLookups - 1)]));
}
BENCHMARK(BM_GetById);

// Baseline: the same ids looked up in a standard hash map of the same monsters.
void BM_GetByIdUnorderedMapBaseline(benchmark::State& state) {
  Monsters* registry = lookup_registry();
  if (!registry || registry->table.node_count != kLookupMonsters) return state.SkipWithError("monsters not loaded");
  std::unordered_map<int, Monster*> map;
  for (Monster* m : registry->get_list()) map[m->id] = m;
  if (map.size() != kLookupMonsters) return state.SkipWithError("map not filled");
  const std::vector<int> ids = random_ids(kLookupMonsters);
  std::size_t i = 0;
  for (auto _ : state) {
    auto it = map.find(ids[i++ & (kLookups - 1)]);
    benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
  }
}
BENCHMARK(BM_GetByIdUnorderedMapBaseline);

// One monster pass as the monster loop makes it: walk the array, skipping removed
// entries, then rebuild it from the hash table.
void BM_MonsterPassWithRefresh(benchmark::State& state) {
  Monsters* registry = pass_registry();
  if (!registry || registry->table.node_count != kPassMonsters) return state.SkipWithError("monsters not loaded");
  for (auto _ : state) {
    long long hp = 0;
    for (Monster* m : registry->enum_array)
      if (m) hp += m->hp;
    benchmark::DoNotOptimize(hp);
    registry->refresh_list();
  }
  state.SetItemsProcessed(state.iterations() * kPassMonsters);
}
BENCHMARK(BM_MonsterPassWithRefresh);

void BM_RefreshList(benchmark::State& state) {
  Monsters* registry = pass_registry();
  if (!registry || registry->table.node_count != kPassMonsters) return state.SkipWithError("monsters not loaded");
  for (auto _ : state) {
    registry->refresh_list();
    benchmark::DoNotOptimize(registry->enum_array.data());
  }
  state.SetItemsProcessed(state.iterations() * kPassMonsters);
}
BENCHMARK(BM_RefreshList);

// Baseline: the same walk over a plain vector of the same pointers, nothing rebuilt.
void BM_MonsterPassVectorBaseline(benchmark::State& state) {
  Monsters* registry = pass_registry();
  if (!registry || registry->table.node_count != kPassMonsters) return state.SkipWithError("monsters not loaded");
  const std::vector<Monster*> plain = registry->get_list();
  for (auto _ : state) {
    long long hp = 0;
    for (Monster* m : plain)
      if (m) hp += m->hp;
    benchmark::DoNotOptimize(hp);
  }
  state.SetItemsProcessed(state.iterations() * kPassMonsters);
}
BENCHMARK(BM_MonsterPassVectorBaseline);

}  // namespace

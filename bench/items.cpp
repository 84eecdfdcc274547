// Item naming runs for every item line sent to a client; the item list operations run
// on every inventory change and checksum comparison.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_naming.h"
#include "common/items/item_queries.h"
#include "common/log.h"

namespace {

// The number of definitions the tests' small set (dat/ of tests/data/items2) makes.
constexpr int kDefinitions = 35;

int count_definitions() {
  int n = 0;
  for (const auto& def : wl.defs) n += def ? 1 : 0;
  return n;
}

// Loads the tests' small definition set once; false when it did not load whole, so that no
// bench times the unknown-item path in place of the real one.
bool load_definitions() {
  static const bool loaded = [] {
    log_file_name = "/dev/null";  // the loader's complaints still reach the console
    std::error_code ec;
    const std::filesystem::path old = std::filesystem::current_path(ec);
    std::filesystem::current_path(DREL_BENCH_ITEMS_DATA, ec);
    if (ec) return false;
    wl.reload();
    std::filesystem::current_path(old, ec);
    return count_definitions() == kDefinitions && wl.is_weapon(Item(0x010)) && wl.is_legit(Item(0x600));
  }();
  return loaded;
}

bool definitions_loaded(benchmark::State& state) {
  if (load_definitions()) return true;
  state.SkipWithError("the item definitions of tests/data/items2 did not load");
  return false;
}

std::vector<Item> item_mix() {
  Item named = make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 3);
  named.setName("My Blade");
  Item unknown = make_code(0x020, MAT_IRON, MP_ARMOUR_BONUS, 2);
  set_as_unidentified(unknown);
  Item corpse(0x535);
  corpse.code |= 5u << 12;
  Item super_ring = make_code(0x021, 0, MP_VIGOUR, 2);
  super_ring.setSuperMat(SMAT_NV);
  return {
      Item(0x010),
      make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 3),
      make_code(0x011, MAT_VAMPYRIC, MP_WEAPON_BONUS, 3),
      make_code(0x020, MAT_IRON, MP_ARMOUR_BONUS, 2),
      super_ring,
      make_code(0x021, 0, MP_HEALTH_STATUS, 2),
      make_code(0x021, 0, MP_MISC, 3),
      Item(0x030),
      Item(0x600),
      Item(0x150),
      named,
      unknown,
      corpse,
      make_code(0x174, 0, 0, 5),
      wl.make_blueprint(make_code(0x010, MAT_STEEL, MP_WEAPON_BONUS, 3)),
      Item(0x0ff),
  };
}

// Names the items of the mix in turn.
template <typename Name>
void name_items(benchmark::State& state, Name name) {
  if (!definitions_loaded(state)) return;
  std::vector<Item> items = item_mix();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(name(items[i]));
    i = (i + 1) % items.size();
  }
}

// The plain name: a reference for the two longer forms below.
void BM_get_name(benchmark::State& state) {
  name_items(state, [](const Item& item) { return wl.get_name(item); });
}
BENCHMARK(BM_get_name);

void BM_get_full_name(benchmark::State& state) {
  name_items(state, [](const Item& item) { return wl.get_full_name(item, false); });
}
BENCHMARK(BM_get_full_name);

void BM_get_med_name(benchmark::State& state) {
  name_items(state, [](const Item& item) { return wl.get_med_name(item, true); });
}
BENCHMARK(BM_get_med_name);

constexpr int LIST_SIZE = 200;

// 200 distinct entries: the mix under every modifier, some of them banked.
void fill(ItemList& list) {
  std::vector<Item> items = item_mix();
  for (int n = 0; list.count < LIST_SIZE; ++n) {
    Item item = items[static_cast<size_t>(n) % items.size()];
    item.code ^= static_cast<uint32_t>(n / items.size() + 1) << 20;  // vary the modifier
    if (n % 5 == 0) item = put_in_bank(item);
    list.add(item, 1 + n % 3, 1, true);
  }
}

// Adds one unit of an item to the full list and takes it away again; pausing the clock
// between the two would cost more than either. `pick` chooses the item from the list.
template <typename Pick>
void add_then_remove(benchmark::State& state, Pick pick) {
  if (!definitions_loaded(state)) return;
  ItemList list;
  fill(list);
  const Item item = pick(list);
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.add(item, 1));
    list.remove(item, 1);
  }
}

// An item that is not in the list: a walk to the tail, a new node, and its removal.
void BM_ItemList_add_then_remove(benchmark::State& state) {
  add_then_remove(state, [](const ItemList&) { return make_code(0x033, 0, 0, 0); });
}
BENCHMARK(BM_ItemList_add_then_remove);

// Stacking onto the last entry and taking the unit away again: two walks.
void BM_ItemList_add_remove_stacked(benchmark::State& state) {
  add_then_remove(state, [](const ItemList& list) { return list.get_last()->item; });
}
BENCHMARK(BM_ItemList_add_remove_stacked);

// Every change ends in this full recount of the carried weight.
void BM_ItemList_calc_weight(benchmark::State& state) {
  if (!definitions_loaded(state)) return;
  ItemList list;
  fill(list);
  for (auto _ : state) {
    list.calc_weight();
    benchmark::DoNotOptimize(list.total_weight);
  }
}
BENCHMARK(BM_ItemList_calc_weight);

void BM_ItemList_checksum(benchmark::State& state) {
  if (!definitions_loaded(state)) return;
  ItemList list;
  fill(list);
  for (auto _ : state) benchmark::DoNotOptimize(list.checksum(false));
}
BENCHMARK(BM_ItemList_checksum);

}  // namespace

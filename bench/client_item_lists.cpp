// The side panel's inventory lists over 1,000 carried items of 1,000 definitions of the
// bench's own.
//
// BM_SortedWeight: construct_item_list_sorted_weight of the 1,000 entries; baseline
// BM_StdSortTotals, std::sort of the same 1,000 total weights.
// BM_Search: search_item_list over the 1,000 entries; the counter frame_percent is the
// share of one 28 ms frame a search takes, in per cent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "client/interface_mode.h"
#include "client/item_lists.h"
#include "client/object_lists.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"

namespace {

// The items take the ids 1024 to 2023, one definition each, so no two entries share an item.
constexpr int ENTRIES = 1000, FIRST_BASE = 1024;
constexpr double FRAME_SECONDS = 0.028;

// Fills the global inventory on the first call only, since the benchmarks share it. Later calls
// just check that it still holds 1,000 entries, so a failed filling is reported by each of them.
bool set_up() {
  static bool done = false;
  if (done) return inventory.count == ENTRIES;
  done = true;
  for (int i = 0; i < ENTRIES; ++i) {
    const int base = FIRST_BASE + i;
    auto def = std::make_unique<item_def_struct>(base, "item number " + std::to_string(i), ITEM_MISC);
    // Weights run from 0 to 24 in quarters and repeat every 97 items, so the sort meets many equal
    // values. Item 1 gives 7919 % 97 = 62, thus 15.5.
    def->weight = static_cast<float>((i * 7919) % 97) / 4.0f;
    // The definition goes in before the item is added, so that its weight can be looked up by
    // then.
    wl.defs[static_cast<size_t>(base)] = std::move(def);
    inventory.add(Item(base), 1 + i % 5, 1, true);
  }
  return inventory.count == ENTRIES;
}

void BM_SortedWeight(benchmark::State& state) {
  if (!set_up()) return state.SkipWithError("the inventory was not filled");
  for (auto _ : state) benchmark::DoNotOptimize(construct_item_list_sorted_weight(selection_list, LIST_ALL));
  if (selection_list.count != ENTRIES) state.SkipWithError("the list did not take every entry");
}
BENCHMARK(BM_SortedWeight);

void BM_StdSortTotals(benchmark::State& state) {
  if (!set_up()) return state.SkipWithError("the inventory was not filled");
  std::vector<float> totals;
  // Item 1 weighs 15.5 and is carried twice, so its total is 31.
  for (const item_list_node* n = inventory.head; n; n = n->next) totals.push_back(wl.get_weight(n->item) * static_cast<float>(n->quantity));
  std::vector<float> work;
  for (auto _ : state) {
    // Restores the unsorted order, as the last pass left the vector sorted; this copy is part of
    // the measured time.
    work = totals;
    std::sort(work.begin(), work.end(), std::greater<float>());
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_StdSortTotals);

void BM_Search(benchmark::State& state) {
  if (!set_up()) return state.SkipWithError("the inventory was not filled");
  // Built once, outside the timing, so that the loop measures the search alone.
  construct_item_list(selection_list, LIST_ALL);
  if (selection_list.count != ENTRIES) return state.SkipWithError("the list did not take every entry");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) search_item_list(selection_list, "/number 99", SELECT_NORMAL);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  // A search of 28 microseconds would give 0.1 per cent.
  if (state.iterations() > 0)
    state.counters["frame_percent"] = 100.0 * spent.count() / static_cast<double>(state.iterations()) / FRAME_SECONDS;
}
BENCHMARK(BM_Search);

}  // namespace

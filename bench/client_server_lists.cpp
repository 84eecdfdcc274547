// The cost of a merchant's list line ("u") as the client takes it: the side panel's list
// emptied, then one line of N entries through the dispatcher (a filling that indexes the
// list once and keeps at most 6,000 entries of it).
//
// BM_BuyListLine/N for N = 1,000, 10,000 and 100,000, with the growth order Google
// Benchmark fits to the three; baseline BM_AddEachEntry/N, the same entries added to the
// list one by one by ItemList::add, which walks the whole list (and recounts its weight)
// for each: the way the line was taken before, for N = 1,000 and 10,000 (100,000 would
// take minutes). Items are entries.
#include <benchmark/benchmark.h>

#include <string>

#include "client/dispatcher.h"
#include "client/interface_mode.h"
#include "client/interface_state.h"
#include "client/object_lists.h"
#include "client/server_list_limits.h"
#include "client/ui.h"
#include "common/items/item.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "display/headless_ui.h"
#include "tests/client/recording_display.h"

namespace {

class NullDisplay : public RecordingDisplay {
 public:
  void msg_text(const std::string&) override {}
};

// "u:<item> <quantity> <price>" for each entry, items of 2,000 codes.
std::string buy_list_line(int entries) {
  std::string line = "u";
  for (int i = 0; i < entries; ++i) line += sprintf_to_string(":%x 1 %d u", 0x100 + i % 2000, i);
  line.pop_back();
  return line;
}

struct Quiet {
  Quiet() {
    program_kind = PROGRAM_CLIENT;
    log_file_name = "/dev/null";
    install_ui(&display, nullptr, nullptr);
    gc_interface_mode = NORMAL;
  }
  ~Quiet() {
    selection_list.clear();
    install_ui(&headless_display(), nullptr, nullptr);
  }
  NullDisplay display;
};

void BM_BuyListLine(benchmark::State& state) {
  Quiet quiet;
  const int entries = static_cast<int>(state.range(0));
  const std::string line = buy_list_line(entries);
  const int kept = entries < MAX_SERVER_LIST_ENTRIES ? entries : MAX_SERVER_LIST_ENTRIES;
  for (auto _ : state) {
    selection_list.clear();
    process_pkt(line);
  }
  if (selection_list.count != kept) return state.SkipWithError("the line did not fill the list");
  state.SetItemsProcessed(state.iterations() * entries);
  state.SetComplexityN(entries);
}
BENCHMARK(BM_BuyListLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_AddEachEntry(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  for (auto _ : state) {
    selection_list.clear();
    for (int i = 0; i < entries; ++i)
      if (item_list_node* n = selection_list.add(Item(0x100 + i % 2000), 1, i, true)) n->quantity = 1;
  }
  if (selection_list.count != entries) return state.SkipWithError("the entries did not fill the list");
  selection_list.clear();
  state.SetItemsProcessed(state.iterations() * entries);
  state.SetComplexityN(entries);
}
BENCHMARK(BM_AddEachEntry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// The player's input in one pass of the client's main loop, headless.
//
// BM_ContinuousControls: handle_input in the normal mode with no key and no button, the
// pointer over the play window, 200 beings in view (objlist) and drawn (target_list), as
// the main loop runs it every pass. Its counters are the median and the 99th percentile
// of one call as a share of the pass's 1 ms rest, whose real length is measured in the
// same run (rest_us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <chrono>
#include <vector>

#include "client/client.h"
#include "client/input.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "display/headless_ui.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/clock.h"
#include "tests/client/recording_display.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BEINGS = 200;

double seconds_since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

// The real length of the main loop's rest.
double rest_seconds() {
  std::vector<double> rests;
  for (int i = 0; i < 300; ++i) {
    const Clock::time_point t0 = Clock::now();
    platform::sleep_ms(1);
    rests.push_back(seconds_since(t0));
  }
  return percentile(rests, 0.5);
}

void add_being(ItemList& list, int id, int x, int y) {
  item_list_node* n = list.add(Item(0x500 + id % 64), 1, 1, true);
  n->id = id;
  n->kind = 'i';
  n->x = x;
  n->y = y;
}

void BM_ContinuousControls(benchmark::State& state) {
  program_kind = PROGRAM_CLIENT;
  log_file_name = "/dev/null";
  RecordingDisplay display;
  install_ui(&display, &headless_keyboard(), nullptr);
  client.reset_cycle_state();
  cmap.set_size(60, 60, false);
  me.hp = 20;
  me.x = me.y = 30;
  me.map_level = 1;
  display.mouse_tile_dx = 3;
  display.mouse_tile_dy = -2;
  objlist.clear();
  target_list.clear();
  for (int i = 0; i < BEINGS; ++i) {
    add_being(objlist, 100 + i, i % 20 + 20, i / 20 + 20);
    add_being(target_list, 100 + i, i % 20 + 20, i / 20 + 20);
  }
  in_game = level_ready = data_ready = inventory_synced = true;
  gc_interface_mode = NORMAL;
  if (objlist.count != BEINGS || target_list.count != BEINGS || !display.mouse_in_view_centre())
    return state.SkipWithError("the beings in view or the pointer were not set up");

  display.calls.clear();
  const double rest = rest_seconds();
  std::vector<double> calls;
  calls.reserve(1 << 20);
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    handle_input();
    const double t = seconds_since(t0);
    state.SetIterationTime(t);
    if (calls.size() < calls.capacity()) calls.push_back(t);
  }
  if (!display.calls.empty()) {
    const std::string told = "a pass without input asked the display for " + display.calls[0];
    return state.SkipWithError(told.c_str());
  }
  state.counters["rest_us"] = rest * 1e6;
  state.counters["p50_share_of_rest"] = percentile(calls, 0.5) / rest;
  state.counters["p99_share_of_rest"] = percentile(calls, 0.99) / rest;
  objlist.clear();
  target_list.clear();
  in_game = level_ready = data_ready = inventory_synced = false;
  install_ui(&headless_display(), &headless_keyboard(), nullptr);
}
BENCHMARK(BM_ContinuousControls)->UseManualTime();

}  // namespace

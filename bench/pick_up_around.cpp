// A player's "G" on the bundled world's town with 135 items on the nine squares around him
// (15 on each, as a ground holding 40,000 items has them), four other players beside him
// and a good townsman watching, who remarks on every item taken to everyone near:
// BM_PickUpAround runs it as the main loop does, the first step in the line's pass and one
// step a pass after, and BM_PickUpAroundAsBefore takes every pile in the line's own pass,
// the way "G" did until now, in the same run. Counters: the longest pass of a pick-up in
// processor time (ms, the median over the pick-ups: a loaded machine's stray long pass
// does not decide it) and the passes one pick-up took; the ratio of the two longest passes
// is the change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "actions/pick_up.h"
#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "platform/cpu_time.h"
#include "server/dispatcher.h"
#include "social/staff_jobs.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kX = 20, kY = 8;
constexpr int kPerSquare = 15;
constexpr int kTownsman = 0x200;
const Item kBread(0xc0);
constexpr int AROUND[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}};

struct PickUpWorld {
  PickUpWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(kPlayers) || monsters.load_bases() != 0) return;
    InProcessWorld::place_player(0, "Gatherer", kX, kY);
    for (int slot = 1; slot < kPlayers; ++slot) InProcessWorld::place_player(slot, "Onlooker" + std::to_string(slot), kX - 3 + slot, kY + 3);
    Monster* m = spawn_monster(kTownsman, kX + 2, kY, InProcessWorld::TOWN, true);
    if (!m) return;
    m->set_align(ALIGN_GOOD, true);
    m->immobile = true;
    ready = true;
  }

  // kPerSquare loaves on each of the nine squares, each a record of its own (a pack takes
  // them as one entry, so that it never fills).
  int lay_items() {
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    int laid = 0;
    for (const auto& d : AROUND) {
      town->destroy_pile(kX + d[0], kY + d[1]);
      for (int i = 0; i < kPerSquare; ++i) laid += town->pile_item(kX + d[0], kY + d[1], 1, kBread, false, 0, "") == 0 ? 1 : 0;
    }
    return laid;
  }

  // The townsman's remarks the client of the slot was sent since the last call; the rest
  // of what it was sent is read and passed over.
  int heard_remarks(int slot) {
    int n = 0;
    std::string payload;
    std::deque<std::string> lines;
    while (players.clients[static_cast<size_t>(slot)]->get_message(0, payload) == 1) {
      lines.clear();
      if (!unpack_batch(payload, lines)) lines.push_back(payload);
      for (const std::string& l : lines) n += l.find(" notices Gatherer take ") != std::string::npos ? 1 : 0;
    }
    return n;
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

PickUpWorld& shared_world() {
  static PickUpWorld w;
  return w;
}

// "G" as the server answered it until now: every square in the line's own pass.
void pick_up_as_before() {
  Player& p = player_table[0];
  net.set_group_send();
  int picked = 0;
  for (const auto& d : AROUND)
    if (pick_up_at(0, p.x + d[0], p.y + d[1], p.map_level, true)) ++picked;
  if (picked > 0) update_everyones_fov(&p, -1, -1, -1);
  net.group_send_flush();
}

void pick_up_around(benchmark::State& state, bool as_before) {
  PickUpWorld& w = shared_world();
  if (!w.ready) return state.SkipWithError("the bundled world, its players or the townsman did not load");
  std::vector<int64_t> longest_us;
  int64_t passes = 0, remarks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player_inventories[0].clear();
    const int laid = w.lay_items();
    w.players.drain();
    state.ResumeTiming();
    int64_t longest = 0;
    for (bool first = true; first || staff_job_running(0); first = false) {
      const int64_t start_us = platform::thread_usage().cpu_us;
      if (as_before)
        pick_up_as_before();
      else if (first)
        process_packet(0, "G");
      else
        run_staff_jobs();
      longest = std::max(longest, platform::thread_usage().cpu_us - start_us);
      ++passes;
    }
    state.PauseTiming();
    longest_us.push_back(longest);
    const bool all = player_inventories[0].get_qty(kBread) == laid;
    remarks += w.heard_remarks(1);
    w.players.drain();
    state.ResumeTiming();
    if (!all) {
      state.SkipWithError("\"G\" did not take every item around the player");
      break;
    }
  }
  if (remarks == 0) state.SkipWithError("nobody near heard the townsman");
  state.counters["longest_pass_cpu_ms"] = percentile(longest_us, 0.5) / 1000;
  state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void BM_PickUpAround(benchmark::State& state) { pick_up_around(state, false); }
void BM_PickUpAroundAsBefore(benchmark::State& state) { pick_up_around(state, true); }

BENCHMARK(BM_PickUpAround)->Unit(benchmark::kMillisecond)->Iterations(unless_brief(50, 1));
BENCHMARK(BM_PickUpAroundAsBefore)->Unit(benchmark::kMillisecond)->Iterations(unless_brief(50, 1));

}  // namespace

// The dungeon master's "peakdps" sweep (every plain weapon, strength 100 to 900, 20 rolled
// hits each) on the bundled town, against the same 346 x 801 x 20 get_damage calls alone
// with the player's current weapon: what the sweep adds to the rolls is the weapon and stat
// changes, the delays and the spreadsheet text. And the word as the staff member types it
// ("peakdps", through do_command), then a step a pass as the main loop runs it, to its end:
// its counter longest_pass_cpu_us is the most processor time one pass spends on it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/brief_run.h"
#include "bench/staff_steps.h"
#include "rules/combat.h"
#include "social/dm_damage_rates.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int TOWN = InProcessWorld::TOWN;
constexpr int HORSE = 0x221;
constexpr int STR_STEPS = 801, SWEEP_HITS = 20;

struct SweepWorld {
  SweepWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || monsters.load_bases() != 0) return;
    dm = &world.place_player(0, "Dora", 22, 8);
    target = spawn_monster(HORSE, 23, 8, TOWN, true);
    ready = target != nullptr;
  }
  InProcessWorld world;
  Player* dm = nullptr;
  Monster* target = nullptr;
  bool ready = false;
};

SweepWorld& shared_world() {
  static SweepWorld w;
  return w;
}

void BM_PeakdpsSweep(benchmark::State& state) {
  SweepWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or its horse did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(sweep_peak_dps(*w.dm, *w.target).csv.size());
}
BENCHMARK(BM_PeakdpsSweep)->Unit(benchmark::kMillisecond)->Iterations(unless_brief(2, 1));

void BM_PeakdpsWordInSteps(benchmark::State& state) {
  SweepWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or its horse did not load");
    return;
  }
  w.dm->dm = true;
  StaffSteps steps;
  for (auto _ : state) run_staff_word(0, "peakdps", steps);
  w.dm->dm = false;
  if (steps.passes <= state.iterations()) state.SkipWithError("the word ran in one pass, or not at all");
  report_staff_steps(state, steps);
}
BENCHMARK(BM_PeakdpsWordInSteps)->Unit(benchmark::kMillisecond)->Iterations(unless_brief(2, 1));

void BM_SameGetDamageCallsAlone(benchmark::State& state) {
  SweepWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world or its horse did not load");
    return;
  }
  for (auto _ : state) {
    int64_t total = 0;
    // A brief run rolls for a few weapons: what it shows is that the calls still go through.
    for (int weapon = 1; weapon <= unless_brief(LAST_SWEPT_WEAPON, 3); ++weapon)
      for (int s = 0; s < STR_STEPS; ++s)
        for (int hit = 0; hit < SWEEP_HITS; ++hit) {
          bool critical = false;
          total += get_damage(w.dm, w.target, 1.0f, &critical);
        }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_SameGetDamageCallsAlone)->Unit(benchmark::kMillisecond)->Iterations(unless_brief(2, 1));

}  // namespace

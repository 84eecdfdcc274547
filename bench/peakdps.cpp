// The dungeon master's "peakdps" sweep (every plain weapon, strength 100 to 900, 20 rolled
// hits each) on the bundled town, against the same get_damage calls alone: the weapons the
// sweep takes, each at the sweep's skill, at every split the sweep rolls, 20 rolls each.
// What the sweep adds to the rolls is the delays, the search for the best split and the
// spreadsheet text. And the word as the staff member types it ("peakdps", through
// do_command), then a step a pass as the main loop runs it, to its end: its counter
// longest_pass_cpu_us is the most processor time one pass spends on it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/brief_run.h"
#include "bench/staff_steps.h"
#include "rules/combat.h"
#include "social/dm_damage_rates.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int TOWN = InProcessWorld::TOWN;
constexpr int HORSE = 0x221;

// The split of the stat total the sweep tries at that strength.
void split_at(Player& p, int str) {
  p.str = static_cast<float>(str);
  p.dex = static_cast<float>(SWEEP_STAT_TOTAL - str);
}

struct SweepWorld {
  SweepWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || monsters.load_bases() != 0) return;
    dm = &world.place_player(0, "Dora", 22, 8);
    target = spawn_monster(HORSE, 23, 8, TOWN, true);
    for (int code = 1; code <= LAST_SWEPT_WEAPON; ++code)
      if (is_swept_weapon(Item(code))) weapons.push_back(Item(code));
    // The strengths at which the sweep rolls each weapon: those whose swings take a second.
    for (const Item& held : weapons) {
      const SweepStance at_skill(*dm, held);
      rolled_at.emplace_back();
      for (int s = SWEEP_LOWEST_STR; s <= SWEEP_HIGHEST_STR; ++s) {
        split_at(*dm, s);
        if (dm->get_weapon_delay() * SWEEP_HITS / 1000 > 0) rolled_at.back().push_back(s);
      }
    }
    ready = target != nullptr && !weapons.empty();
  }
  InProcessWorld world;
  Player* dm = nullptr;
  Monster* target = nullptr;
  std::vector<Item> weapons;
  std::vector<std::vector<int>> rolled_at;  // per weapon
  bool ready = false;
};

SweepWorld& shared_world() {
  static SweepWorld w;
  return w;
}

void BM_PeakdpsSweep(benchmark::State& state) {
  SweepWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, its horse or the swept weapons did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(sweep_peak_dps(*w.dm, *w.target).csv.size());
  state.counters["weapons"] = static_cast<double>(w.weapons.size());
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
    state.SkipWithError("the bundled world, its horse or the swept weapons did not load");
    return;
  }
  Player& p = *w.dm;
  int64_t calls = 0;
  for (auto _ : state) {
    int64_t total = 0;
    // A brief run rolls for a few weapons: what it shows is that the calls still go through.
    for (size_t i = 0; i < unless_brief(w.weapons.size(), size_t{3}); ++i) {
      const SweepStance at_skill(p, w.weapons[i]);
      for (const int s : w.rolled_at[i]) {
        split_at(p, s);
        for (int hit = 0; hit < SWEEP_HITS; ++hit) {
          bool critical = false;
          total += get_damage(&p, w.target, 1.0f, &critical);
          ++calls;
        }
      }
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["weapons"] = static_cast<double>(w.weapons.size());
  state.counters["calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SameGetDamageCallsAlone)->Unit(benchmark::kMillisecond)->Iterations(unless_brief(2, 1));

}  // namespace

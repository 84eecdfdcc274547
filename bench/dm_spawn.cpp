// A dungeon master's "spawn 200 100" on the bundled world's town, through do_command as he
// types it, with five players in the game around him, 20,000 items on the town's squares
// (its half of the load run's 40,000) and 0, 300 or 600 creatures (good spiders, as the
// staff spawn them) already there: what one such line costs the main loop. BM_SpawnHundred
// is the word as it is, a staff job of ten creatures a pass: its figure is the
// processor time of its longest pass. BM_SpawnHundredInOnePass is the same word with all its
// steps run in one pass, as it ran until now: the processor time of that pass.
// BM_SpawnHundredAsBefore makes the same creatures the way the word did before the spawn
// showed only what it made, in the same run: then every player near the dungeon master is
// sent his whole square again, which costs what the squares hold, not what was made. The
// creatures a line made are taken away again between the iterations, untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "platform/cpu_time.h"
#include "platform/random.h"
#include "common/id_pool.h"
#include "common/net/socket.h"
#include "social/commands.h"
#include "social/staff_jobs.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kSpider = 0x215;
constexpr int kHuman = 0x200;
constexpr int kBread = 0xc0;
constexpr int kItemsOnTown = 20000;
constexpr int kDmX = 20, kDmY = 15;

struct SpawnWorld {
  SpawnWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || monsters.load_bases() != 0 || !players.connect(kPlayers)) return;
    platform::seed_random(1234);
    for (int slot = 0; slot < kPlayers; ++slot)
      InProcessWorld::place_player(slot, "Spawner" + std::to_string(slot), kDmX - 2 + slot, kDmY + 1);
    Player& dm = player_table[0];
    dm.dm = true;
    lay_items();
    if (SMap* town = get_loaded_map(InProcessWorld::TOWN)) {
      town->remove_sent_data(&dm);
      dm.mov_to(kDmX, kDmY);
      town->set_sent_data(kDmX, kDmY, dm.id, dm.code, &dm);
    }
    ready = true;
  }

  // Loaves on the town's open squares, a few on each, until kItemsOnTown lie there.
  void lay_items() {
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    if (!town) return;
    int laid = 0;
    for (int round = 0; laid < kItemsOnTown && round < 100; ++round)
      for (int y = 0; y < town->height && laid < kItemsOnTown; ++y)
        for (int x = 0; x < town->width && laid < kItemsOnTown; ++x)
          if (town->notblocked(x, y, false)) {
            town->add_item(x, y, 1, Item(kBread, ++laid), false, -1, "");
          }
    items = laid;
  }

  // Makes or removes spiders until `count` live on the town, on squares drawn at random
  // away from the dungeon master; false when one could not be made.
  bool set_population(size_t count) {
    while (ids.size() > count) {
      monsters.remove(ids.back());
      ids.pop_back();
    }
    const SMap* town = get_loaded_map(InProcessWorld::TOWN);
    while (ids.size() < count) {
      Monster* m = nullptr;
      for (int tries = 0; !m && tries < 200; ++tries) {
        const int x = int_rand(town->width), y = int_rand(town->height);
        if (std::abs(x - kDmX) > 4 || std::abs(y - kDmY) > 4) m = spawn_monster(kSpider, x, y, InProcessWorld::TOWN, true);
      }
      if (!m) return false;
      m->set_align(ALIGN_GOOD, true);
      ids.push_back(m->id);
    }
    monsters.refresh_list();
    return true;
  }

  InProcessWorld world;
  BenchPlayers players;
  std::vector<int> ids;
  int items = 0;
  bool ready = false;
};

SpawnWorld& shared_world() {
  static SpawnWorld w;
  return w;
}

// The creatures alive now that are not in `before`.
std::vector<int> made_since(const std::set<int>& before) {
  std::vector<int> made;
  monsters.refresh_list();
  for (const Monster* m : monsters.get_list())
    if (m && !before.count(m->id)) made.push_back(m->id);
  return made;
}

// The word as the server ran it until now: the same creatures made, then every player
// near the dungeon master sent his whole square again.
void spawn_as_before(int count) {
  for (int i = 0; i < count && sentient_ids.allocate(true) >= 0; ++i) {
    const Player& dm = player_table[0];
    Monster* m = spawn_monster(kHuman, dm.x, dm.y, dm.map_level, true);
    if (!m) continue;
    m->set_align('e', true);
    m->wander_radius = 0;
    net.sckSend(0, "M spawned [%s] id=%d", monsters.get_name(m, true).c_str(), m->id);
  }
  update_fov(0);
}

enum class Way { in_steps, in_one_pass, as_before };

int64_t cpu_us() { return platform::thread_usage().cpu_us; }

// The line and its steps, the way asked: the processor time of its longest pass.
int64_t spawn_hundred(Way way) {
  if (way == Way::as_before) {
    const int64_t start = cpu_us();
    spawn_as_before(100);
    return cpu_us() - start;
  }
  int64_t start = cpu_us();
  do_command(0, "spawn 200 100");
  int64_t longest = cpu_us() - start;
  for (int pass = 0; pass < 1000 && staff_job_running(0); ++pass) {
    if (way == Way::in_steps) start = cpu_us();
    run_staff_jobs();
    if (way == Way::in_steps) longest = std::max(longest, cpu_us() - start);
  }
  return way == Way::in_steps ? longest : cpu_us() - start;
}

void spawn_lines(benchmark::State& state, Way way) {
  SpawnWorld& w = shared_world();
  if (!w.ready || !w.set_population(static_cast<size_t>(state.range(0))))
    return state.SkipWithError("the town, its players or its creatures could not be made");
  const std::set<int> before(w.ids.begin(), w.ids.end());
  size_t spawned = 0;
  for (auto _ : state) {
    state.SetIterationTime(static_cast<double>(spawn_hundred(way)) / 1e6);
    state.PauseTiming();
    w.players.drain();
    const std::vector<int> made = made_since(before);
    spawned += made.size();
    for (int id : made) monsters.remove(id);
    state.ResumeTiming();
  }
  if (spawned == 0) state.SkipWithError("the line made no creature");
  state.counters["spawned"] = static_cast<double>(spawned) / static_cast<double>(state.iterations());
  state.counters["items_on_the_town"] = w.items;
}

void BM_SpawnHundred(benchmark::State& state) { spawn_lines(state, Way::in_steps); }
void BM_SpawnHundredInOnePass(benchmark::State& state) { spawn_lines(state, Way::in_one_pass); }
void BM_SpawnHundredAsBefore(benchmark::State& state) { spawn_lines(state, Way::as_before); }

#define SPAWN_BENCH(name)                                                                                \
  BENCHMARK(name)->ArgName("creatures")->Arg(0)->Arg(300)->Arg(600)->UseManualTime()->Unit(benchmark::kMillisecond) \
      ->Iterations(unless_brief(50, 1))
SPAWN_BENCH(BM_SpawnHundred);
SPAWN_BENCH(BM_SpawnHundredInOnePass);
SPAWN_BENCH(BM_SpawnHundredAsBefore);

}  // namespace

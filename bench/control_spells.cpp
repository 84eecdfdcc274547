// The area spells that sort the creatures around the caster by side: turning undead and
// mass confusion, over the box of radius 4 around a mage in the bundled world's town that
// holds 30 creatures (undead rats, each one's state put back before every cast), against
// the 81 line-of-sight tests of the same box alone. A second player stands near, so that
// the views the spells refresh are sent to a client.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_server.h"
#include "common/net/socket.h"
#include "rules/control_spells.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int TOWN = InProcessWorld::TOWN;
constexpr int RAT = 0x210;
constexpr int CASTER_X = 27, CASTER_Y = 8, RADIUS = 4, SIGHT = 5;
constexpr size_t CROWD = 30;
constexpr int DRAIN_EVERY = 64;
constexpr int HUGE_HP = 100000000;

struct AreaWorld {
  AreaWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(2) || monsters.load_bases() != 0) return;
    mage = &world.place_player(0, "Ann", CASTER_X, CASTER_Y);
    world.place_player(1, "Bea", CASTER_X - 6, CASTER_Y);
    mage->lvl = 10;
    mage->hp = HUGE_HP;
    SMap* town = get_loaded_map(TOWN);
    for (int y = CASTER_Y - RADIUS; y <= CASTER_Y + RADIUS && crowd.size() < CROWD; ++y)
      for (int x = CASTER_X - RADIUS; x <= CASTER_X + RADIUS && crowd.size() < CROWD; ++x)
        if (town->notblocked(x, y, Mover::walker))
          if (Monster* m = spawn_monster(RAT, x, y, TOWN, true)) {
            m->set_align(ALIGN_EVIL, true);
            m->undead_flag = true;
            crowd.push_back(m->id);
          }
    reset_crowd();
    ready = crowd.size() == CROWD;
  }
  // Every creature of the crowd as it was: unhurt, unturned, clear-headed.
  void reset_crowd() {
    for (int id : crowd)
      if (Monster* m = get_monster_ptr(id)) {
        m->hp = HUGE_HP;
        m->set_health(HN_TURNED, 0);
        m->set_health(HN_CONFUSED, 0);
      }
  }

  InProcessWorld world;
  BenchPlayers players;
  Player* mage = nullptr;
  std::vector<int> crowd;
  bool ready = false;
};

AreaWorld& shared_world() {
  static AreaWorld w;
  return w;
}

bool world_ready(benchmark::State& state) {
  if (!shared_world().ready) state.SkipWithError("the town, its crowd of 30 or the clients did not load");
  return shared_world().ready;
}

// The spell inside a group send, as a cast line runs it; "affected" counts the crowd one
// cast changed.
template <class Cast, class Changed>
void area_spell(benchmark::State& state, Cast cast, Changed changed) {
  if (!world_ready(state)) return;
  AreaWorld& w = shared_world();
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.reset_crowd();
    if (++n % DRAIN_EVERY == 0) w.players.drain();
    state.ResumeTiming();
    net.set_group_send();
    cast(w);
    net.group_send_flush();
  }
  w.reset_crowd();
  net.set_group_send();
  cast(w);
  net.group_send_flush();
  w.players.drain();
  int affected = 0;
  for (int id : w.crowd)
    if (Monster* m = get_monster_ptr(id); m && changed(*m)) ++affected;
  if (affected == 0) state.SkipWithError("the spell changed nobody");
  state.counters["affected"] = affected;
}

void BM_TurnUndeadAmongThirty(benchmark::State& state) {
  area_spell(
      state, [](AreaWorld& w) { spell_turn("bench turn", w.mage, nullptr, false, 0, 0, ""); },
      [](Monster& m) { return m.hp != HUGE_HP; });
}
BENCHMARK(BM_TurnUndeadAmongThirty);

void BM_MassConfuseAmongThirty(benchmark::State& state) {
  area_spell(
      state, [](AreaWorld& w) { spell_mass_confuse("bench confuse", w.mage, nullptr, false, 0, 0, ""); },
      [](Monster& m) { return m.get_health(HN_CONFUSED) != 0; });
}
BENCHMARK(BM_MassConfuseAmongThirty);

void BM_SightTestsOfTheBoxAlone(benchmark::State& state) {
  if (!world_ready(state)) return;
  const SMap* town = get_loaded_map(TOWN);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  town->get_box(CASTER_X, CASTER_Y, RADIUS, x0, y0, x1, y1);
  for (auto _ : state)
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) benchmark::DoNotOptimize(town->can_see_with_LOS(CASTER_X, CASTER_Y, x, y, SIGHT, false));
  state.counters["squares"] = static_cast<double>((x1 - x0 + 1) * (y1 - y0 + 1));
}
BENCHMARK(BM_SightTestsOfTheBoxAlone);

}  // namespace

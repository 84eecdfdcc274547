// The cost of spells on the bundled world's town, with a mage and a second player in the
// game and clients connected to their slots (read now and then, so the server's sends
// never back up):
// - a harm cast from its cast line to its clean-up, against do_combat and attack_cleanup of
//   an attack of the same damage, alone and inside a group send as the cast line has it;
// - a fire spray and an earthquake of radius 4 among a crowd of rats around the mage (one
//   on every free square within 5), each inside a group send, against the line-of-sight
//   tests of the same squares alone; "struck" counts the rats one cast strikes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_server.h"
#include "common/net/socket.h"
#include "rules/combat.h"
#include "rules/damage_spells.h"
#include "rules/spells.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monsters.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int TOWN = InProcessWorld::TOWN;
constexpr int RAT = 0x210;
constexpr int MAGE = 1, NECROMANCY = 18;
constexpr int HARM = 0x1b;
constexpr int CASTER_X = 27, CASTER_Y = 8, TARGET_X = 28;
constexpr int CROWD_RADIUS = 5, QUAKE_RADIUS = 4, SPRAY_SIGHT = 7;
constexpr int HARM_DAMAGE = 12;  // about what the bundled harm rolls for the mage
constexpr int DRAIN_EVERY = 64;
constexpr int HUGE_HP = 100000000;

// The squares the cone of a spray visits, in the order it visits them.
std::vector<std::pair<int, int>> cone;
void note_square(Sentient*, int, int, int px, int py, int, bool) { cone.emplace_back(px, py); }

struct SpellWorld {
  SpellWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(2) || monsters.load_bases() != 0) return;
    mage = &world.place_player(0, "Ann", CASTER_X, CASTER_Y);
    world.place_player(1, "Bea", CASTER_X - 6, CASTER_Y);
    mage->cls = MAGE;
    mage->lvl = 10;
    mage->set_skill(NECROMANCY, 60);
    mage->learn_spell(HARM);
    mage->hp = HUGE_HP;
    SMap* town = get_loaded_map(TOWN);
    for (int y = CASTER_Y - CROWD_RADIUS; y <= CASTER_Y + CROWD_RADIUS; ++y)
      for (int x = CASTER_X - CROWD_RADIUS; x <= CASTER_X + CROWD_RADIUS; ++x)
        if (town->notblocked(x, y, Mover::walker))
          if (Monster* m = spawn_monster(RAT, x, y, TOWN, true)) crowd.push_back(m->id);
    target = dynamic_cast<Monster*>(town->get_sent_at(TARGET_X, CASTER_Y));
    spray_area(mage, CASTER_X, CASTER_Y, TOWN, TARGET_X, CASTER_Y, false, note_square);
    heal_crowd();
    ready = target && crowd.size() > 60 && cone.size() == 16 && spells.get_spell_func_name(HARM) == "harm";
  }

  void heal_crowd() {
    for (int id : crowd)
      if (Monster* m = get_monster_ptr(id)) m->hp = HUGE_HP;
  }
  void drain() { players.drain(); }

  InProcessWorld world;
  BenchPlayers players;
  Player* mage = nullptr;
  Monster* target = nullptr;
  std::vector<int> crowd;
  bool ready = false;
};

SpellWorld& shared_world() {
  static SpellWorld w;
  return w;
}

bool world_ready(benchmark::State& state) {
  SpellWorld& w = shared_world();
  if (!w.ready) state.SkipWithError("the town, its crowd of rats, the clients or the harm spell did not load");
  return w.ready;
}

void BM_HarmCastFromItsLine(benchmark::State& state) {
  if (!world_ready(state)) return;
  SpellWorld& w = shared_world();
  const std::string line = "M " + std::to_string(HARM) + " 1 " + std::to_string(TARGET_X) + " " +
                           std::to_string(CASTER_Y) + " " + std::to_string(w.target->id) + " 1000";
  int64_t n = 0, cast = 0;
  for (auto _ : state) {
    w.mage->mana = 1000;
    w.target->hp = HUGE_HP;
    cast += plyr_cast_spell(0, line, false, Item());
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      w.drain();
      state.ResumeTiming();
    }
  }
  w.drain();
  if (cast != n || w.target->hp == HUGE_HP) state.SkipWithError("a cast did not go off");
}
BENCHMARK(BM_HarmCastFromItsLine);

// The attack alone: what the harm spell hands the combat rules, with the same damage.
void attack_of_the_same_damage(benchmark::State& state, bool batched) {
  if (!world_ready(state)) return;
  SpellWorld& w = shared_world();
  int64_t n = 0, hits = 0;
  for (auto _ : state) {
    w.target->hp = HUGE_HP;
    if (batched) net.set_group_send();
    int damage = 0;
    int result = do_combat(w.mage, w.target, ATT_MAGIC + MT_DODGEABLE, &damage, HARM_DAMAGE, 0);
    attack_cleanup(w.mage, w.target, &result, damage, ATT_MAGIC, 0);
    if (batched) net.group_send_flush();
    hits += result == ATR_HIT ? 1 : 0;
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      w.drain();
      state.ResumeTiming();
    }
  }
  w.drain();
  if (hits != n) state.SkipWithError("an attack did not land as a hit");
}
void BM_AttackOfTheSameDamage(benchmark::State& state) { attack_of_the_same_damage(state, false); }
BENCHMARK(BM_AttackOfTheSameDamage);
void BM_AttackOfTheSameDamageBatched(benchmark::State& state) { attack_of_the_same_damage(state, true); }
BENCHMARK(BM_AttackOfTheSameDamageBatched);

// An area spell inside a group send, as a cast line runs it, the crowd healed each time.
template <class Cast>
void area_spell(benchmark::State& state, Cast cast) {
  if (!world_ready(state)) return;
  SpellWorld& w = shared_world();
  int64_t n = 0;
  for (auto _ : state) {
    w.heal_crowd();
    net.set_group_send();
    cast(w);
    net.group_send_flush();
    if (++n % DRAIN_EVERY == 0) {
      state.PauseTiming();
      w.drain();
      state.ResumeTiming();
    }
  }
  w.drain();
  // How many of the crowd one cast strikes.
  w.heal_crowd();
  net.set_group_send();
  cast(w);
  net.group_send_flush();
  w.drain();
  int struck = 0;
  for (int id : w.crowd)
    if (Monster* m = get_monster_ptr(id); m && m->hp != HUGE_HP) ++struck;
  if (struck == 0) state.SkipWithError("the spell struck nothing");
  state.counters["struck"] = struck;
}

void BM_FireSprayInACrowd(benchmark::State& state) {
  area_spell(state, [](SpellWorld& w) {
    spell_spray("bench spray", w.mage, nullptr, false, TARGET_X, CASTER_Y, "f");
  });
  state.counters["squares"] = static_cast<double>(cone.size());
}
BENCHMARK(BM_FireSprayInACrowd);

void BM_SpraySightTestsAlone(benchmark::State& state) {
  if (!world_ready(state)) return;
  const SMap* town = get_loaded_map(TOWN);
  for (auto _ : state)
    for (const auto& [x, y] : cone)
      benchmark::DoNotOptimize(town->can_see_with_LOS(CASTER_X, CASTER_Y, x, y, SPRAY_SIGHT, false));
  state.counters["squares"] = static_cast<double>(cone.size());
}
BENCHMARK(BM_SpraySightTestsAlone);

void BM_EarthquakeRadius4InACrowd(benchmark::State& state) {
  // A spell name of no row: the quake needs no rock.
  area_spell(state, [](SpellWorld& w) {
    spell_earthquake("bench quake", w.mage, nullptr, false, CASTER_X, CASTER_Y, "3d6:4");
  });
}
BENCHMARK(BM_EarthquakeRadius4InACrowd);

void BM_QuakeSightTestsAlone(benchmark::State& state) {
  if (!world_ready(state)) return;
  const SMap* town = get_loaded_map(TOWN);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  town->get_box(CASTER_X, CASTER_Y, QUAKE_RADIUS, x0, y0, x1, y1);
  for (auto _ : state)
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        benchmark::DoNotOptimize(town->can_see_with_LOS(CASTER_X, CASTER_Y, x, y, QUAKE_RADIUS + 1, false));
  state.counters["squares"] = static_cast<double>((x1 - x0 + 1) * (y1 - y0 + 1));
}
BENCHMARK(BM_QuakeSightTestsAlone);

}  // namespace

// Creature lines through real sockets: every player slot in the game, each with a client
// on loopback, all in sight of 20 monsters that each take one step and are told about
// (send_sent_update), as one monster step of a busy pass.
//
// BM_StepHeldOutput: the lines held and written once per socket at the pass's end, as the
// main loop does. BM_StepLinePerSend: every line its own write (output not held).
// Baseline BM_RawWrites: the same bytes BM_StepHeldOutput produced, written to the same
// sockets with one call each. The clients' sockets are emptied (bytes read, not decoded)
// after each iteration in all three.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "common/id_pool.h"
#include "common/program.h"
#include "platform/random.h"
#include "platform/sockets.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int kLevel = 9;
constexpr int kSize = 24;
constexpr int kRat = 0x205;
constexpr int kFloor = 46;
constexpr int kMonsters = 20;

struct Crowd {
  Crowd() {
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    MonsterBase& b = monsters.bases[kRat - FIRST_MONSTER_CODE];
    b.code = kRat;
    b.name = "rat";
    b.align = 'e';
    b.hp = 10;
    levels[kLevel] = std::make_unique<SMap>();
    SMap& map = *levels[kLevel];
    map.level = kLevel;
    map.set_size(kSize, kSize, false);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) map.set_tile(x, y, kFloor);
    if (!players.connect(MAX_PLAYERS)) return;
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
      Player& p = player_table[slot];
      p.hp = 10;
      p.mov_to(10 + slot, 12);
      p.map_level = kLevel;
      map.set_sent_data(p.x, p.y, slot, 0, &p);
    }
    platform::Rand15 rng(5);
    while (static_cast<int>(ids.size()) < kMonsters) {
      const int x = 6 + static_cast<int>(rng.next() % 12), y = 6 + static_cast<int>(rng.next() % 12);
      if (map.get_sent_id_at(x, y) >= 0) continue;
      Monster* m = monsters.add(sentient_ids.allocate(false), kRat, x, y, kLevel);
      if (!m) return;
      m->hp = m->hp_max = 10;
      map.set_sent_data(x, y, m->id, m->code, m);
      ids.push_back(m->id);
    }
    ready = true;
  }

  // One step of every monster, each told to the players in sight.
  void step() {
    SMap& map = *get_loaded_map(kLevel);
    for (int id : ids) {
      Monster* m = monsters.get_by_id(id);
      m->move_dir(1 + static_cast<int>(rng.next() % 8), &map);
      send_sent_update(id, false, -1);
    }
  }

  // Reads and drops whatever reached the clients.
  void drain() {
    static char sink[1 << 16];
    for (auto& c : players.clients)
      while (platform::recv_bytes(c->sock[0], sink, sizeof sink) > 0) {
      }
  }

  BenchFolder folder;
  BenchPlayers players;
  std::vector<int> ids;
  platform::Rand15 rng{11};
  bool ready = false;
};

Crowd& crowd() {
  static Crowd c;
  return c;
}

void BM_StepHeldOutput(benchmark::State& state) {
  Crowd& c = crowd();
  if (!c.ready) return state.SkipWithError("the crowd was not set up");
  for (auto _ : state) {
    net.hold_output();
    c.step();
    net.release_output();
    state.PauseTiming();
    c.drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StepHeldOutput);

void BM_StepLinePerSend(benchmark::State& state) {
  Crowd& c = crowd();
  if (!c.ready) return state.SkipWithError("the crowd was not set up");
  for (auto _ : state) {
    c.step();
    state.PauseTiming();
    c.drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StepLinePerSend);

// Baseline: the bytes of one held step, written with one call per socket.
void BM_RawWrites(benchmark::State& state) {
  Crowd& c = crowd();
  if (!c.ready) return state.SkipWithError("the crowd was not set up");
  net.hold_output();
  c.step();
  std::vector<std::string> bytes = net.tx_pending;
  net.release_output();
  c.drain();
  size_t total = 0;
  for (const std::string& b : bytes) total += b.size();
  for (auto _ : state) {
    for (size_t slot = 0; slot < bytes.size(); ++slot)
      if (!bytes[slot].empty()) platform::send_bytes(net.sock[slot], bytes[slot].data(), bytes[slot].size());
    state.PauseTiming();
    c.drain();
    state.ResumeTiming();
  }
  state.counters["bytes_per_step"] = static_cast<double>(total);
}
BENCHMARK(BM_RawWrites);

}  // namespace

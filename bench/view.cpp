// The field of view, the server's hottest path. A full and an incremental update of a
// crowded 19 x 19 square, each against one pass that reads the same cells of the level's
// three grids (creatures, features, piles) without building lines, in the same run. And a
// monster tick on one level: 200 monsters step, and the five players near them are told,
// by full updates of everyone near each monster or by creature lines (sent at once, or
// gathered in the pending lines as the monster tick does), with the bytes each step costs.
//
// The lines are gathered by the transport's group send and dropped, so the figures leave
// out scrambling, compression and the socket.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/gathered_lines.h"
#include "common/encoding.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/utils.h"
#include "platform/random.h"
#include "services/players_online.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/pending_lines.h"

namespace {

constexpr int kLevel = 7;      // the crowded square
constexpr int kTickLevel = 8;  // the monster tick
constexpr int kRat = 0x205, kWolf = 0x206;
constexpr int kBread = 0x101, kSword = 0x1f3;
constexpr int kFloor = 46;
constexpr int kCreatures = 30, kPiles = 100, kFeatures = 20;
constexpr int kViewerX = 30, kViewerY = 30;

void install_definitions() {
  program_kind = PROGRAM_SERVER;
  log_file_name = "/dev/null";
  // The five connection slots, as the server's start-up makes them (on a loopback port
  // nobody connects to).
  if (net.sock.size() < static_cast<size_t>(MAX_PLAYERS)) net.sckListen(0, MAX_PLAYERS);
  wl.defs[kBread] = std::make_unique<item_def_struct>(kBread, "bread", ITEM_FOOD);
  wl.defs[kSword] = std::make_unique<item_def_struct>(kSword, "sword", ITEM_WEAPON);
  for (int code : {kRat, kWolf}) {
    MonsterBase& b = monsters.bases[code - FIRST_MONSTER_CODE];
    b.code = code;
    b.name = code == kRat ? "rat" : "wolf";
    b.align = 'e';
    b.hp = 10;
  }
}

// A level of `size` x `size` floor in the level table, freshly made.
SMap& fresh_level(int n, int size) {
  levels[static_cast<size_t>(n)] = std::make_unique<SMap>();
  SMap& map = *levels[static_cast<size_t>(n)];
  map.level = n;
  map.set_size(size, size, false);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) map.set_tile(x, y, kFloor);
  return map;
}

// The player record of the slot in the game at (x, y) of the level. The benches share the
// player slots, so each puts its players back in place before it runs.
Player& enter_player(SMap& map, int slot, int x, int y) {
  Player& p = player_table[slot];
  p.reset();
  p.id = slot;
  p.name = "Viewer" + std::to_string(slot);
  p.in_use = p.entered = true;
  p.hp = 10;
  p.mov_to(x, y);
  p.map_level = static_cast<short>(map.level);
  map.set_sent_data(x, y, slot, 0, &p);
  return p;
}

Monster* add_monster(SMap& map, int code, int x, int y) {
  if (map.get_sent_id_at(x, y) >= 0) return nullptr;
  Monster* m = monsters.add(sentient_ids.allocate(false), code, x, y, map.level);
  if (!m) return nullptr;
  m->hp = m->hp_max = 10;
  map.set_sent_data(x, y, m->id, m->code, m);
  return m;
}

// ---- one player's crowded square ----

struct CrowdedSquare {
  CrowdedSquare() {
    install_definitions();
    SMap& map = fresh_level(kLevel, 60);
    viewer = &enter_player(map, 0, kViewerX, kViewerY);
    platform::Rand15 rng(42);
    auto cell = [&](int& x, int& y) {
      x = kViewerX - 9 + static_cast<int>(rng.next() % 19);
      y = kViewerY - 9 + static_cast<int>(rng.next() % 19);
    };
    int x = 0, y = 0;
    while (creatures < kCreatures) {
      cell(x, y);
      Monster* m = add_monster(map, creatures % 3 == 0 ? kWolf : kRat, x, y);
      if (!m) continue;
      if (creatures % 5 == 0) m->set_name("Named_" + std::to_string(creatures));
      if (creatures % 7 == 0) m->set_health(HN_POISONED, 5);
      ++creatures;
    }
    while (piles < kPiles) {
      cell(x, y);
      if (map.get_item_code(x, y).intVal() != -1) continue;
      map.pile_item(x, y, 1 + piles % 3, Item(piles % 2 ? kBread : kSword), false, -1, "");
      if (piles % 4 == 0) map.pile_item(x, y, 1, Item(kBread), false, -1, "");
      ++piles;
    }
    while (features < kFeatures) {
      cell(x, y);
      const int typ = features % 4 == 0 ? TRIG_TELE : features % 4 == 1 ? TRIG_LOCK : features % 4 == 2 ? TRIG_BARRIER : SIGN;
      if (map.add_feat(x, y, typ, 1, 0, 0, Item(0), "") == 0) ++features;
    }
  }
  bool complete() const {
    SMap* map = get_loaded_map(kLevel);
    return map && creatures == kCreatures && piles == kPiles && features == kFeatures &&
           map->count_mon(kRat, kViewerX, kViewerY, 9, false) + map->count_mon(kWolf, kViewerX, kViewerY, 9, false) ==
               kCreatures;
  }
  Player* viewer = nullptr;
  int creatures = 0, piles = 0, features = 0;
};

CrowdedSquare& crowded(benchmark::State& state) {
  static CrowdedSquare square;
  for (int i = 1; i < MAX_PLAYERS; ++i) player_table[i].in_use = false;
  square.viewer = &enter_player(*get_loaded_map(kLevel), 0, kViewerX, kViewerY);
  if (!square.complete()) state.SkipWithError("the crowded square did not fill");
  return square;
}

// The baseline: the three grids of the cells x0..x1, y0..y1, read without building lines.
long read_grids(const SMap& map, int x0, int y0, int x1, int y1) {
  long sum = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      sum += map.sentients.at(x, y) + (map.features.at(x, y) != nullptr) + (map.piles.at(x, y) != nullptr);
  return sum;
}

// One pass over the grids of the square (dx 0) or of the strip a step east uncovers (the
// column x + 9).
void read_pass(benchmark::State& state, int dx) {
  crowded(state);
  const SMap& map = *get_loaded_map(kLevel);
  const int x0 = dx == 0 ? kViewerX - 9 : kViewerX + 9;
  for (auto _ : state) benchmark::DoNotOptimize(read_grids(map, x0, kViewerY - 9, kViewerX + 9, kViewerY + 9));
}

// A full update (dx 0) or the update after a step east; the viewer has had his full view
// (and the identity lines that come once) before.
void update(benchmark::State& state, int dx) {
  CrowdedSquare& square = crowded(state);
  Gathered lines;
  compute_and_send_fov(square.viewer, 0, 0, 0);
  lines.take();
  compute_and_send_fov(square.viewer, dx, 0, 1);
  if (lines.joined().substr(0, 1) != (dx == 0 ? "F" : "G")) state.SkipWithError("nothing in view");
  lines.take();
  size_t bytes = 0;
  for (auto _ : state) {
    compute_and_send_fov(square.viewer, dx, 0, 1);
    bytes = lines.take();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ReadSquareGrids(benchmark::State& state) { read_pass(state, 0); }
void BM_FullUpdate(benchmark::State& state) { update(state, 0); }
void BM_ReadStripGrids(benchmark::State& state) { read_pass(state, 1); }
void BM_IncrementalUpdate(benchmark::State& state) { update(state, 1); }
BENCHMARK(BM_ReadSquareGrids);
BENCHMARK(BM_FullUpdate);
BENCHMARK(BM_ReadStripGrids);
BENCHMARK(BM_IncrementalUpdate);

// ---- a monster tick on one level ----

constexpr int kTickLevelSize = 48;
constexpr int kTickMonsters = 200;
constexpr int kTickPlayers = 5;

constexpr int kSpots[kTickPlayers][2] = {{12, 12}, {36, 12}, {12, 36}, {36, 36}, {24, 24}};

struct BusyLevel {
  BusyLevel() {
    install_definitions();
    SMap& map = fresh_level(kTickLevel, kTickLevelSize);
    platform::Rand15 rng(7);
    while (static_cast<int>(ids.size()) < kTickMonsters) {
      Monster* m = add_monster(map, kRat, static_cast<int>(rng.next() % kTickLevelSize),
                               static_cast<int>(rng.next() % kTickLevelSize));
      if (m) ids.push_back(m->id);
    }
  }
  bool complete() const {
    int in_game = 0;
    for (const Player& p : player_table) in_game += p.in_use && p.entered && p.map_level == kTickLevel;
    return static_cast<int>(ids.size()) == kTickMonsters && in_game == kTickPlayers;
  }
  std::vector<int> ids;
};

BusyLevel& busy(benchmark::State& state) {
  static BusyLevel level;
  SMap& map = *get_loaded_map(kTickLevel);
  for (int i = 0; i < kTickPlayers; ++i) {
    map.remove_sent_data(&player_table[i]);
    enter_player(map, i, kSpots[i][0], kSpots[i][1]);
  }
  if (!level.complete()) state.SkipWithError("the busy level did not fill");
  return level;
}

enum class Telling { nobody, full_updates, creature_lines, batched_lines };

// Each monster takes a step in a random direction (blocked steps stay put) and the players
// are told as `how` says; counters: monster steps per second and bytes per step.
void monster_tick(benchmark::State& state, Telling how) {
  BusyLevel& level = busy(state);
  SMap& map = *get_loaded_map(kTickLevel);
  Gathered lines;
  platform::Rand15 rng(3);
  size_t bytes = 0, steps = 0;
  std::string sample;
  for (auto _ : state) {
    for (int id : level.ids) {
      Monster* m = monsters.get_by_id(id);
      const int old_x = m->x, old_y = m->y;
      m->move_dir(1 + static_cast<int>(rng.next() % 8), &map);
      ++steps;
      switch (how) {
        case Telling::nobody:
          break;
        case Telling::full_updates:
          update_everyones_fov(m, old_x, old_y, kTickLevel);
          break;
        case Telling::creature_lines:
          send_sent_update(id, false, -1);
          break;
        case Telling::batched_lines:
          send_sent_update(id, true, -1);
          break;
      }
    }
    if (how == Telling::batched_lines) flush_pending_player_lines();
    if (sample.empty()) sample = lines.joined();
    bytes += lines.take();
  }
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["bytes_per_step"] = steps ? static_cast<double>(bytes) / static_cast<double>(steps) : 0;
  state.counters["messages_per_tick"] =
      state.iterations() ? static_cast<double>(lines.messages) / static_cast<double>(state.iterations()) : 0;
  state.counters["deflated_bytes_per_step"] =
      static_cast<double>(deflate(sample).size()) / static_cast<double>(level.ids.size());
}

void BM_TickMovesOnly(benchmark::State& state) { monster_tick(state, Telling::nobody); }
void BM_TickFullUpdates(benchmark::State& state) { monster_tick(state, Telling::full_updates); }
void BM_TickCreatureLines(benchmark::State& state) { monster_tick(state, Telling::creature_lines); }
void BM_TickBatchedLines(benchmark::State& state) { monster_tick(state, Telling::batched_lines); }
BENCHMARK(BM_TickMovesOnly);
BENCHMARK(BM_TickFullUpdates);
BENCHMARK(BM_TickCreatureLines);
BENCHMARK(BM_TickBatchedLines);

}  // namespace

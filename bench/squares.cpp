// The squares' two everyday paths on the bundled world's town, each against its baseline in
// the same run:
// - one move line onto a plain square through process_packet, with the terrain effects and
//   the view update it sends, against the bare move on the creature grid (off the old
//   square, onto the new one, facing the way he went);
// - a look at a pile of 50 items against one walk of that pile, with the bytes a look
//   puts on the wire.
#include <benchmark/benchmark.h>

#include <deque>
#include <string>

#include "bench/bench_server.h"
#include "common/net/transfer.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "server/dispatcher.h"
#include "tests/server/in_process_world.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int kX = 20, kY = 8;  // two plain squares of the market, side by side
constexpr int kPileX = 20, kPileY = 9;
constexpr int kPileItems = 50;
constexpr int kDrainEvery = 16;

struct SquaresWorld {
  SquaresWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1)) return;
    world.place_player(0, "Bencher", kX, kY);
    ready = town() && town()->get_feat_typ(kX, kY) == FEATURE_NONE && town()->get_feat_typ(kX + 1, kY) == FEATURE_NONE;
  }

  int64_t drain_bytes() {
    int64_t bytes = 0;
    std::string payload;
    while (players.clients[0]->get_message(0, payload) == 1) bytes += static_cast<int64_t>(payload.size());
    return bytes;
  }

  // Waits (at most a second) for the client to have received `lines` lines; the bytes that
  // carried them.
  int64_t receive_lines(size_t lines) {
    int64_t bytes = 0;
    std::deque<std::string> got;
    std::string payload;
    for (int waited = 0; got.size() < lines && waited < 1000; ++waited) {
      while (players.clients[0]->get_message(0, payload) == 1) {
        bytes += static_cast<int64_t>(payload.size());
        if (payload[0] == '*')
          unpack_batch(payload, got);
        else
          got.push_back(payload);
      }
      if (got.size() < lines) platform::sleep_ms(1);
    }
    return got.size() >= lines ? bytes : 0;
  }

  SMap* town() { return get_loaded_map(InProcessWorld::TOWN); }

  // Fifty apples, each of a name of its own, beside the player.
  bool lay_pile() {
    SMap* map = town();
    map->destroy_pile(kPileX, kPileY);
    for (int i = 0; i < kPileItems; ++i) {
      Item apple(0xc1);
      apple.setName("Apple" + std::to_string(i));
      map->pile_item(kPileX, kPileY, 1, apple, false, 0, "");
    }
    return map->count_pile_items(kPileX, kPileY) == kPileItems;
  }

  InProcessWorld world;
  BenchPlayers players;
  bool ready = false;
};

SquaresWorld& shared_world() {
  static SquaresWorld w;
  return w;
}

const std::string kStep[2] = {"m " + std::to_string(kX + 1) + " " + std::to_string(kY) + " 1",
                              "m " + std::to_string(kX) + " " + std::to_string(kY) + " 1"};

void BM_MoveLineOntoAPlainSquare(benchmark::State& state) {
  SquaresWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world, its plain squares or the client did not load");
    return;
  }
  Player& p = player_table[0];
  int64_t n = 0;
  for (auto _ : state) {
    const int to = static_cast<int>(n & 1);
    process_packet(0, kStep[to]);
    if (p.x != (to == 0 ? kX + 1 : kX)) {
      state.SkipWithError("the move line did not move him");
      break;
    }
    if (++n % kDrainEvery == 0) w.drain_bytes();
  }
  w.drain_bytes();
}

void BM_GridUpdateAlone(benchmark::State& state) {
  SquaresWorld& w = shared_world();
  if (!w.ready) {
    state.SkipWithError("the bundled world did not load");
    return;
  }
  Player& p = player_table[0];
  SMap* map = w.town();
  int64_t n = 0;
  for (auto _ : state) {
    const int x = (n++ & 1) == 0 ? kX + 1 : kX;
    map->remove_sent_data(&p);
    const int old_x = p.x, old_y = p.y;
    p.mov_to(x, kY);
    map->set_sent_data(x, kY, p.id, p.code, &p);
    const int dir = get_direction(old_x, old_y, x, kY);
    if (dir != DIR_NONE) p.direction = static_cast<short>(dir);
    benchmark::DoNotOptimize(map->get_sent_id_at(x, kY));
  }
}

void BM_LookAtAPileOf50(benchmark::State& state) {
  SquaresWorld& w = shared_world();
  if (!w.ready || !w.lay_pile()) {
    state.SkipWithError("the bundled world or the pile did not load");
    return;
  }
  InProcessWorld::place_player(0, "Bencher", kX, kY);
  const std::string look = "s " + std::to_string(kPileX) + " " + std::to_string(kPileY) + " 0";
  w.receive_lines(1000);
  process_packet(0, look);
  const int64_t bytes_per_look = w.receive_lines(kPileItems);
  if (bytes_per_look == 0) {
    state.SkipWithError("the look did not describe the pile");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    process_packet(0, look);
    if (++n % kDrainEvery == 0) w.drain_bytes();
  }
  w.drain_bytes();
  state.counters["bytes_sent"] = static_cast<double>(bytes_per_look);
}

void BM_WalkAPileOf50(benchmark::State& state) {
  SquaresWorld& w = shared_world();
  if (!w.ready || !w.lay_pile()) {
    state.SkipWithError("the bundled world or the pile did not load");
    return;
  }
  const SMap* map = w.town();
  for (auto _ : state) {
    int items = 0;
    for (const MapItem* r = map->get_item_ptr(kPileX, kPileY); r; r = r->next) {
      benchmark::DoNotOptimize(r->code.code);
      ++items;
    }
    if (items != kPileItems) {
      state.SkipWithError("the pile changed");
      break;
    }
  }
}

BENCHMARK(BM_MoveLineOntoAPlainSquare);
BENCHMARK(BM_GridUpdateAlone);
BENCHMARK(BM_LookAtAPileOf50);
BENCHMARK(BM_WalkAPileOf50);

}  // namespace

// Request lines per second through process_packet for a player in the game on the bundled
// world's town, with a client connected to his slot (drained now and then): a table of
// representative lines (a step there and back, chat and an emote, the data-file checksums
// with every file right, the periodic stat report, facing) against the same lines through
// a table whose every row is a handler that does nothing, in the same run: the cost of the
// handlers over that of the refusals, the activity step and the dispatch itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "common/encoding.h"
#include "common/net/transfer.h"
#include "server/dispatcher.h"
#include "tests/server/in_process_world.h"

namespace {

constexpr int kX = 20, kY = 8;
constexpr int kDrainEvery = 64;

struct DispatchWorld {
  DispatchWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(1)) return;
    world.place_player(0, "Bencher", kX, kY);
    std::string sums = "Y ";
    for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", file_crc32(shared_data_files[i]));
      if (i > 0) sums += ':';
      sums += hex;
    }
    lines = {"m 21 8 1 20 8 0", "T hello everybody", "m 20 8 1 21 8 0", "E waves", sums, "x 0 0 0 0 0 0 1",
             "r 3",             "r 7"};
    for (PacketRow& row : idle_table) row = PacketRow{+[](Packet&) { return Outcome::done; }, nullptr, ""};
  }

  // Runs the lines once through the table (the checksum line only when `sync`); false when
  // a step did not land where it should.
  bool run_once(const PacketTable& table, bool sync) {
    for (const std::string& line : lines)
      if (sync || line[0] != 'Y') dispatch_packet(table, 0, line, false);
    return player_table[0].in_use && player_table[0].x == kX && player_table[0].y == kY;
  }

  InProcessWorld world;
  BenchPlayers players;
  std::vector<std::string> lines;
  PacketTable idle_table{};
};

DispatchWorld& shared_world() {
  static DispatchWorld w;
  return w;
}

void run(benchmark::State& state, bool real_table, bool sync) {
  DispatchWorld& w = shared_world();
  if (!w.world.ready || w.lines.empty()) {
    state.SkipWithError("the bundled world or the player's connection did not load");
    return;
  }
  const PacketTable& table = real_table ? packet_table() : w.idle_table;
  // The real table must move the player there and back, the idle one leave him alone.
  dispatch_packet(table, 0, w.lines[0], false);
  const bool stepped = player_table[0].x == kX + 1;
  dispatch_packet(table, 0, w.lines[2], false);
  if (stepped != real_table) {
    state.SkipWithError("the step line did not do what this table does");
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    if (!w.run_once(table, sync)) {
      state.SkipWithError("the player left his square or the game");
      return;
    }
    if (++n % kDrainEvery == 0) w.players.drain();
  }
  w.players.drain();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.lines.size() - (sync ? 0 : 1)));
}

void BM_ProcessPacket(benchmark::State& state) { run(state, true, true); }
void BM_IdleHandlerTable(benchmark::State& state) { run(state, false, true); }
// The checksum line reads and checks all 21 data files: the other lines without it.
void BM_ProcessPacketWithoutSync(benchmark::State& state) { run(state, true, false); }
void BM_IdleHandlerTableWithoutSync(benchmark::State& state) { run(state, false, false); }

BENCHMARK(BM_ProcessPacket);
BENCHMARK(BM_IdleHandlerTable);
BENCHMARK(BM_ProcessPacketWithoutSync);
BENCHMARK(BM_IdleHandlerTableWithoutSync);

}  // namespace

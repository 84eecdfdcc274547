// The database work the main loop does, against a MariaDB server the bench starts for
// itself on this machine (a healthy local server, its settings as installed but for
// memory), with five players in the game on loopback connections.
//
// Baseline: one "select 1" round trip on the same connection, in the same run. The chat
// pull runs every second and the kill records of a player once a minute; both block the
// loop, and a write of the kill records taking 11 ms or more is logged as slow. The main
// loop pass is measured in wall time with the database present and absent; its clock moves
// 10 ms a pass, so the timers fire as often per pass as in play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "common/config.h"
#include "common/program.h"
#include "platform/clock.h"
#include "server/database/connection.h"
#include "server/database/cross_server_chat.h"
#include "server/main_loop.h"
#include "services/database/kills.h"
#include "services/database/queries.h"
#include "services/game_clock.h"
#include "services/server_state.h"
#include "tests/database/test_mariadb.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kPassMs = 10;
constexpr const char* kServerId = "B1";

// Set up once, the first time a bench asks for it.
class BenchDatabase {
 public:
  BenchDatabase() {
    program_kind = PROGRAM_SERVER;
    if (!folder.ok) {
      error = "no working folder";
      return;
    }
    try {
      owned_mariadb = std::make_unique<TestMariaDb>();
    } catch (const std::exception& e) {
      error = e.what();
      return;
    }
    if (!mariadb().start()) {
      error = mariadb().error();
      return;
    }
    mariadb().configure(server_config);
    server_config.set("server_id", kServerId);
    connect_database();
    if (!db || !players.connect(kPlayers)) {
      error = "no connection to the database or no players";
      return;
    }
    platform::set_fake_clock(0);
    start_clock = 0;
    start_game_clock();
    ready = true;
  }
  ~BenchDatabase() { close_database(); }

  TestMariaDb& mariadb() { return *owned_mariadb; }

  BenchFolder folder;
  std::unique_ptr<TestMariaDb> owned_mariadb;  // its constructor throws without a folder of its own
  BenchPlayers players;
  std::string error;
  bool ready = false;
};

BenchDatabase& bench_database() {
  static BenchDatabase server;
  return server;
}

bool set_up(benchmark::State& state) {
  if (bench_database().ready && db) return true;
  state.SkipWithError(("no database to measure: " + bench_database().error).c_str());
  return false;
}

void BM_SelectOneRoundTrip(benchmark::State& state) {
  if (!set_up(state)) return;
  for (auto _ : state) {
    if (!db_execute("select 1")) return state.SkipWithError("select 1 failed");
  }
}
BENCHMARK(BM_SelectOneRoundTrip)->UseRealTime();

// Rows for this server waiting in the chat table, as other servers leave them.
std::string chat_rows(int count) {
  std::string values;
  for (int i = 0; i < count; ++i) {
    if (i > 0) values += ",";
    values += "('" + std::string(kServerId) + "', 'account" + std::to_string(i % 7) +
              "', 'PD:(global): a line of chat from another server, " + std::to_string(i) + "')";
  }
  return "insert into chat (chat_to_server_id, chat_from_account, chat_text) values " + values;
}

void BM_PullCrossServerChat(benchmark::State& state) {
  if (!set_up(state)) return;
  BenchDatabase& bench = bench_database();
  const int rows = static_cast<int>(state.range(0));
  const std::string fill = chat_rows(rows);
  for (auto _ : state) {
    state.PauseTiming();
    bench.players.drain();
    if (rows > 0 && !bench.mariadb().exec(fill)) return state.SkipWithError("cannot fill the chat table");
    state.ResumeTiming();
    pull_cross_server_chat();
  }
  if (bench.mariadb().value("select count(*) from chat") != "0") state.SkipWithError("the pull left rows behind");
  bench.players.drain();
}
BENCHMARK(BM_PullCrossServerChat)->ArgName("rows")->Arg(0)->Arg(100)->UseRealTime();

// A player's kills since the last write: 5 monsters (a busy minute) and 50, each already
// with today's row after the first run (so updates, as through most of a day).
void BM_UpdateKills(benchmark::State& state) {
  if (!set_up(state)) return;
  const int entries = static_cast<int>(state.range(0));
  Player& p = player_table[0];
  std::vector<int64_t> ms;  // each write, as the loop waits for it
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < entries; ++i) p.kills[std::to_string(0x200 + i) + "::monster_" + std::to_string(i)] = 1;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    update_kills(0);
    ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (!p.kills.empty()) return state.SkipWithError("the kills were not written");
  }
  state.counters["p50_ms"] = percentile(ms, 0.50);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = percentile(ms, 1.0);
  state.counters["rows"] = std::atof(bench_database().mariadb().value("select count(*) from kills").c_str());
}
BENCHMARK(BM_UpdateKills)->ArgName("entries")->Arg(5)->Arg(50)->UseRealTime();

// One pass of the main loop without its sleep, with the database connected or not.
void BM_MainLoopPassDatabase(benchmark::State& state) {
  if (!set_up(state)) return;
  BenchDatabase& bench = bench_database();
  const bool present = state.range(0) != 0;
  st_mysql* const connection = db;
  if (!present) db = nullptr;
  MainLoop loop;
  int64_t now_ms = platform::now_ms();
  std::vector<int64_t> pass_ns;
  pass_ns.reserve(1 << 20);
  for (auto _ : state) {
    now_ms += kPassMs;
    platform::set_fake_clock(now_ms);
    const auto before = std::chrono::steady_clock::now();
    loop.pass();
    pass_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before)
                          .count());
    if (pass_ns.size() % 1000 == 0) {
      state.PauseTiming();
      bench.players.drain();
      state.ResumeTiming();
    }
  }
  db = connection;
  state.counters["p50_us"] = percentile(pass_ns, 0.50) / 1e3;
  state.counters["p99_us"] = percentile(pass_ns, 0.99) / 1e3;
  state.counters["p999_us"] = percentile(pass_ns, 0.999) / 1e3;
}
BENCHMARK(BM_MainLoopPassDatabase)->ArgName("database")->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

}  // namespace

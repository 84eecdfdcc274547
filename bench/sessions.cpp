// Logging in and out, measured on a server set up inside the bench on a copy of the
// bundled world (its accounts, data tables and the town level, loaded into the level table
// as the level life cycle will), with its main loop passes run by the bench and a client
// speaking over loopback. The clock stands still, so no timer runs.
//
// BM_Login: from the connect to the last start-of-game line of one login of a saved
// character; its baseline, BM_ConnectAndAck, is a bare connect and acknowledgement in the
// same run. BM_LoginsAndLogouts: 100 logins and logouts in a row, with the resident memory
// before and after (after ten rounds to warm the allocator up); an error when it grew.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/brief_run.h"
#include "bench/loop_logins.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "platform/clock.h"
#include "server/main_loop.h"
#include "services/game_clock.h"
#include "services/server_flags.h"
#include "services/server_state.h"
#include "services/staff_lists.h"
#include "tests/server/in_process_world.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

namespace fs = std::filesystem;

const int kRounds = unless_brief(100, 5);
constexpr int kWarmUpRounds = 10;
// Resident memory may move by a few pages (sockets, the log's buffers); a leak of a
// player's worth per login would show far beyond this.
constexpr long kAllowedGrowthKb = 256;

class BenchServer {
 public:
  BenchServer() {
    if (!world_.ready) return;
    if (net.sckListen(0, MAX_PLAYERS) != 0) return;
    loop_ = std::make_unique<MainLoop>();
    // The character every login uses: made once, saved by its logout.
    TestClient maker;
    LoginWords words = LoginWords::creating("tester1", "tester1-pw", "Bencher", 0, 0, 0x200, 'M');
    if (login(maker, words) != "C0" || !read_start(maker)) return;
    log_out(maker);
    ready = fs::exists("splayers/Bencher.plr");
  }

  void serve_until(const std::function<bool()>& done) { ::serve_until(*loop_, done); }
  int connect(TestClient& client) { return connect_to_loop(*loop_, client); }
  std::string login(TestClient& client, const LoginWords& words) { return log_in_to_loop(*loop_, client, words); }

  static bool read_start(TestClient& client) {
    StartOfGame start;
    return client.read_start_of_game(start);
  }

  void log_out(TestClient& client) {
    client.send("q");
    serve_until([] { return player_ids.is_free(0); });
    client.close();
  }

  bool ready = false;

 private:
  InProcessWorld world_{DREL_RUN_DIR, ""};
  std::unique_ptr<MainLoop> loop_;
};

BenchServer& bench_server() {
  static BenchServer server;
  return server;
}

const LoginWords& saved_character() {
  static const LoginWords words = LoginWords::existing("tester1", "tester1-pw", "Bencher");
  return words;
}

long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_ConnectAndAck(benchmark::State& state) {
  BenchServer& server = bench_server();
  if (!server.ready) return state.SkipWithError("setup did not make the character the logins use");
  for (auto _ : state) {
    TestClient client;
    if (server.connect(client) != 0) return state.SkipWithError("no acknowledgement");
    state.PauseTiming();
    client.close();
    server.serve_until([] { return player_ids.is_free(0); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConnectAndAck)->UseRealTime();

void BM_Login(benchmark::State& state) {
  BenchServer& server = bench_server();
  if (!server.ready) return state.SkipWithError("setup did not make the character the logins use");
  for (auto _ : state) {
    TestClient client;
    if (server.login(client, saved_character()) != "C0" || !BenchServer::read_start(client))
      return state.SkipWithError("the login did not reach the start-of-game lines");
    state.PauseTiming();
    server.log_out(client);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Login)->UseRealTime();

void BM_LoginsAndLogouts(benchmark::State& state) {
  BenchServer& server = bench_server();
  if (!server.ready) return state.SkipWithError("setup did not make the character the logins use");
  auto round = [&] {
    TestClient client;
    if (server.login(client, saved_character()) != "C0" || !BenchServer::read_start(client)) return false;
    server.log_out(client);
    return true;
  };
  for (int i = 0; i < kWarmUpRounds; ++i)
    if (!round()) return state.SkipWithError("a warm-up login failed");
  const long before = resident_kb();
  for (auto _ : state)
    for (int i = 0; i < kRounds; ++i)
      if (!round()) return state.SkipWithError("a login failed");
  const long after = resident_kb();
  state.counters["rss_before_kb"] = static_cast<double>(before);
  state.counters["rss_after_kb"] = static_cast<double>(after);
  state.counters["rss_growth_kb"] = static_cast<double>(after - before);
  // A brief run (the test command's, under the sanitizers, whose quarantine holds freed
  // memory) only shows that the logins go through.
  if (!bench_brief() && after - before > kAllowedGrowthKb) state.SkipWithError("resident memory grew over the logins");
}
BENCHMARK(BM_LoginsAndLogouts)->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

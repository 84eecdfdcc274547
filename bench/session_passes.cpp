// What leaving and a new character's login cost the main loop's passes, on a server set up
// inside the bench as drelsv runs: the bundled world's town (its start level) in the level
// table, the store of waiting files open and the save's thread writing behind the loop, the
// main loop's passes run by the bench and the players' clients speaking over loopback. The
// clock stands still, so no timer runs.
//
// BM_FiveLeaveInOnePass: five players stand together in the town, with 0, 5,000 or 20,000
// items lying on it (the start level's share of the load run's 0, 10,000 and 40,000, laid
// as the load run lays them, a few to a square); all five quit, and the pass that reads
// their lines takes them out and gathers the save point: its processor time (the time
// reported) and its wall time, the disk work waited for outside the timing.
//
// BM_FiveViewsAmongPiles: the same five on the same ground each ask for their whole view
// ("F", as the clients of the load run do), read in one pass: its processor time.
//
// Before each timed pass the processor's caches are filled with other data, as a running
// server's other work (860 monsters, the other levels) leaves them.
//
// BM_NewCharacterLogin: a new character logs in: the longest wall time of the passes from
// his login line to the answer "C0", that pass's processor time, and the time the client
// waited for the answer. The new character's file reaches the disk before the answer.
//
// BM_FirstHandOver and BM_FirstHandOverAsBefore: see below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "bench/loop_logins.h"
#include "common/id_pool.h"
#include "common/net/socket.h"
#include "platform/background_writer.h"
#include "platform/clock.h"
#include "platform/cpu_time.h"
#include "platform/sockets.h"
#include "server/main_loop.h"
#include "server/world_save.h"
#include "tests/server/in_process_world.h"
#include "tests/server/test_client.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int kPlayers = 5;
// Items of the world that neither stack nor vanish as a level loads.
constexpr int kItemCodes[] = {0xc0, 0xc1, 0xc2, 0xc5, 0xc6, 0x1, 0x6, 0x41, 0x50, 0x53};

struct PassCost {
  int64_t wall_us = 0, cpu_us = 0;
};

// Fills the processor's caches with other data.
void chill_caches() {
  static std::vector<char> other(64 << 20);
  for (size_t i = 0; i < other.size(); i += 64) ++other[i];
  benchmark::DoNotOptimize(other.data());
}

class SessionServer {
 public:
  SessionServer() {
    if (!world_.ready || net.sckListen(0, MAX_PLAYERS) != 0 || !start_saving() || save_world() != 0) return;
    loop_ = std::make_unique<MainLoop>();
    // The characters of the leaves: made once, saved by their logouts.
    for (int i = 0; i < kPlayers; ++i) {
      TestClient maker;
      if (log_in(maker, LoginWords::creating(account(i), account(i) + "-pw", leaver(i), 0, 0, 0x200, 'M')) != "C0")
        return;
      StartOfGame start;
      if (!maker.read_start_of_game(start)) return;
      maker.send("q");
      serve_until([] { return player_ids.is_free(0); });
    }
    finish_world_save();
    ready = true;
  }

  static std::string account(int i) { return "tester" + std::to_string(i + 1); }
  static std::string leaver(int i) { return "Leaver" + std::string(1, static_cast<char>('a' + i)); }

  // One pass, timed.
  PassCost pass() {
    const platform::ThreadUsage before = platform::thread_usage();
    const auto start = std::chrono::steady_clock::now();
    loop_->pass();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration_cast<std::chrono::microseconds>(end - start).count(),
            platform::thread_usage().cpu_us - before.cpu_us};
  }

  void serve_until(const std::function<bool()>& done) { ::serve_until(*loop_, done); }
  int connect(TestClient& client) { return connect_to_loop(*loop_, client); }
  std::string log_in(TestClient& client, const LoginWords& words) { return log_in_to_loop(*loop_, client, words); }

  // The town's piles made again: `count` items laid row by row over its squares.
  bool lay_items(int count) {
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    if (!town) return false;
    for (int y = 0; y < town->height; ++y)
      for (int x = 0; x < town->width; ++x) town->destroy_pile(x, y);
    for (int i = 0; i < count; ++i)
      if (town->add_item(i % town->width, i / town->width % town->height, 1, Item(kItemCodes[i % 10]), false, -1, "") != 0)
        return false;
    return save_world() == 0;
  }

  bool ready = false;

 private:
  InProcessWorld world_{DREL_RUN_DIR, ""};
  std::unique_ptr<MainLoop> loop_;
};

SessionServer& session_server() {
  static SessionServer server;
  return server;
}

// The five players in the game, ready and shown the others, as players who have been in
// the game a while; false when one could not log in.
bool five_in_the_game(SessionServer& server, std::vector<std::unique_ptr<TestClient>>& clients) {
  for (int i = 0; i < kPlayers; ++i) {
    clients.push_back(std::make_unique<TestClient>());
    StartOfGame start;
    if (server.log_in(*clients.back(), LoginWords::existing(SessionServer::account(i), SessionServer::account(i) + "-pw",
                                                            SessionServer::leaver(i))) != "C0" ||
        !clients.back()->read_start_of_game(start))
      return false;
    clients.back()->send("+");
    clients.back()->send("F");
  }
  server.serve_until([] {
    for (int slot = 0; slot < kPlayers; ++slot)
      if (!player_table[slot].entered) return false;
    return true;
  });
  for (int i = 0; i < 3; ++i) server.pass();
  return true;
}

// Each client sends the line; the pass that reads them, timed, caches filled before it.
PassCost all_say(SessionServer& server, std::vector<std::unique_ptr<TestClient>>& clients, const std::string& line) {
  for (auto& c : clients) c->send(line);
  for (int slot = 0; slot < kPlayers; ++slot) platform::wait_readable(net.sock[slot], 2000);
  chill_caches();
  return server.pass();
}

void BM_FiveLeaveInOnePass(benchmark::State& state) {
  SessionServer& server = session_server();
  if (!server.ready) return state.SkipWithError("setup did not make the leavers");
  if (!server.lay_items(static_cast<int>(state.range(0)))) return state.SkipWithError("the items were not laid");
  std::vector<int64_t> cpu, wall;
  for (auto _ : state) {
    std::vector<std::unique_ptr<TestClient>> clients;
    if (!five_in_the_game(server, clients)) return state.SkipWithError("a leaver could not log in");
    const PassCost cost = all_say(server, clients, "q");
    state.SetIterationTime(static_cast<double>(cost.cpu_us) / 1e6);
    cpu.push_back(cost.cpu_us);
    wall.push_back(cost.wall_us);
    for (int slot = 0; slot < kPlayers; ++slot)
      if (!player_ids.is_free(slot)) return state.SkipWithError("not all five left in the one pass");
    finish_world_save();
  }
  state.counters["cpu_p50_ms"] = percentile(cpu, 0.5) / 1000;
  state.counters["cpu_max_ms"] = percentile(cpu, 1.0) / 1000;
  state.counters["wall_p50_ms"] = percentile(wall, 0.5) / 1000;
  state.counters["wall_max_ms"] = percentile(wall, 1.0) / 1000;
}
// The items on the town: none, and the start level's share of the load run's 10,000 and 40,000.
void on_the_ground(benchmark::internal::Benchmark* b) { b->ArgName("items")->Arg(0)->Arg(5000)->Arg(20000); }

BENCHMARK(BM_FiveLeaveInOnePass)
    ->Apply(on_the_ground)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(unless_brief(20, 1));

void BM_FiveViewsAmongPiles(benchmark::State& state) {
  SessionServer& server = session_server();
  if (!server.ready) return state.SkipWithError("setup did not make the leavers");
  if (!server.lay_items(static_cast<int>(state.range(0)))) return state.SkipWithError("the items were not laid");
  std::vector<std::unique_ptr<TestClient>> clients;
  if (!five_in_the_game(server, clients)) return state.SkipWithError("a player could not log in");
  std::vector<int64_t> cpu;
  for (auto _ : state) {
    const PassCost cost = all_say(server, clients, "F");
    state.SetIterationTime(static_cast<double>(cost.cpu_us) / 1e6);
    cpu.push_back(cost.cpu_us);
    std::string line;
    for (auto& c : clients)
      while (c->receive(line, 0)) {
      }
  }
  state.counters["cpu_p50_ms"] = percentile(cpu, 0.5) / 1000;
  state.counters["cpu_max_ms"] = percentile(cpu, 1.0) / 1000;
  for (auto& c : clients) c->send("q");
  server.serve_until([] {
    for (int slot = 0; slot < kPlayers; ++slot)
      if (!player_ids.is_free(slot)) return false;
    return true;
  });
  finish_world_save();
}
BENCHMARK(BM_FiveViewsAmongPiles)
    ->Apply(on_the_ground)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(unless_brief(50, 1));

void BM_NewCharacterLogin(benchmark::State& state) {
  SessionServer& server = session_server();
  if (!server.ready) return state.SkipWithError("setup did not make the leavers");
  if (!server.lay_items(0)) return state.SkipWithError("the town was not cleared");
  static int made = 0;
  std::vector<int64_t> longest_wall, its_cpu, answered;
  for (auto _ : state) {
    TestClient client;
    const int slot = server.connect(client);
    if (slot < 0) return state.SkipWithError("no acknowledgement");
    // Names of letters: a new one for each login, on an account of its own.
    std::string name = "Newcomer";
    for (int n = made++; n > 0 || name.size() == 8; n /= 26) name += static_cast<char>('a' + n % 26);
    const auto sent = std::chrono::steady_clock::now();
    // The accounts in turn: one account makes only a few characters a minute.
    const std::string account = SessionServer::account(made % kPlayers);
    client.send(LoginWords::creating(account, account + "-pw", name, 0, 0, 0x200, 'M').line());
    PassCost worst;
    std::string reply;
    for (int i = 0; i < 100000 && !player_table[slot].in_use && !player_ids.is_free(slot); ++i) {
      if (i == 0) platform::wait_readable(net.sock[slot], 2000);
      const PassCost cost = server.pass();
      if (cost.wall_us > worst.wall_us) worst = cost;
    }
    if (!client.receive(reply) || reply != "C0") return state.SkipWithError("the new character was not accepted");
    const auto got = std::chrono::steady_clock::now();
    state.SetIterationTime(static_cast<double>(worst.wall_us) / 1e6);
    longest_wall.push_back(worst.wall_us);
    its_cpu.push_back(worst.cpu_us);
    answered.push_back(std::chrono::duration_cast<std::chrono::microseconds>(got - sent).count());
    StartOfGame start;
    if (!client.read_start_of_game(start)) return state.SkipWithError("no start of game");
    client.send("q");
    server.serve_until([slot] { return player_ids.is_free(slot); });
    finish_world_save();
  }
  state.counters["longest_pass_wall_p50_ms"] = percentile(longest_wall, 0.5) / 1000;
  state.counters["longest_pass_wall_max_ms"] = percentile(longest_wall, 1.0) / 1000;
  state.counters["its_cpu_p50_ms"] = percentile(its_cpu, 0.5) / 1000;
  state.counters["answered_p50_ms"] = percentile(answered, 0.5) / 1000;
}
BENCHMARK(BM_NewCharacterLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(unless_brief(20, 1));

// The first hand-over to the save's thread, which a new character's login makes when he is
// the first to need the disk since start: BM_FirstHandOver hands a job to a writer started
// ahead, as the server now starts it with its store; BM_FirstHandOverAsBefore to one whose
// thread starts with that first job, as until now. The loop's processor time of the hand-over.
void first_hand_over(benchmark::State& state, bool started_ahead) {
  for (auto _ : state) {
    platform::BackgroundWriter writer;
    if (started_ahead) writer.start();
    const int64_t start_us = platform::thread_usage().cpu_us;
    writer.submit_job([] {});
    state.SetIterationTime(static_cast<double>(platform::thread_usage().cpu_us - start_us) / 1e6);
    writer.wait();
  }
}
void BM_FirstHandOver(benchmark::State& state) { first_hand_over(state, true); }
void BM_FirstHandOverAsBefore(benchmark::State& state) { first_hand_over(state, false); }
BENCHMARK(BM_FirstHandOver)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(unless_brief(200, 1));
BENCHMARK(BM_FirstHandOverAsBefore)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(unless_brief(200, 1));

}  // namespace

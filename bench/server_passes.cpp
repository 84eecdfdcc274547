// The real server's passes while five players act for 60 seconds: each walks to and fro,
// emotes and asks for his view, several times a second; the minute's world save falls in
// the run. The server, started with DREL_PASS_TIMES set, counts its passes over 10 ms (and
// those of them that spent over 10 ms on the processor) and logs the count at its end,
// each long pass with its time; the bench prints them (start-up included) and, as its
// baseline, the count of all passes.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/brief_run.h"
#include "bench/played_server.h"
#include "platform/clock.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int kPlayers = 5;
const int kSeconds = unless_brief(60, 2);
constexpr int kActionMs = 150;

void BM_PassesWhileFivePlay(benchmark::State& state) {
  for (auto _ : state) {
    ServerHarness server;
    server.set_environment("DREL_PASS_TIMES", "1");
    if (!server.start_listening()) return state.SkipWithError("the server did not start");
    std::vector<Walker> walkers(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
      Walker& w = walkers[static_cast<size_t>(i)];
      w.client = std::make_unique<TestClient>();
      const std::string acc = "tester" + std::to_string(i + 1);
      const std::string name = std::string("Walker") + static_cast<char>('a' + i);
      if (w.client->log_in(server.port(), LoginWords::creating(acc, acc + "-pw", name, 0, 0, 0x200, 'M')) != "C0")
        return state.SkipWithError("a login failed");
      StartOfGame start;
      if (!w.client->read_start_of_game(start) || !read_position(w)) return state.SkipWithError("no start of game");
      w.client->send("+");
    }
    const int64_t end = platform::now_ms() + kSeconds * 1000;
    int round = 0;
    while (platform::now_ms() < end) {
      for (Walker& w : walkers) {
        // To and fro along the row: one square east, then back.
        const int to_x = w.step % 2 == 0 ? w.x + 1 : w.x - 1;
        w.client->send("m " + std::to_string(to_x) + " " + std::to_string(w.y) + " " + std::to_string(w.level) + " " +
                       std::to_string(w.x) + " " + std::to_string(w.y) + " " + std::to_string(++w.step));
        w.x = to_x;
        w.client->send("E waves " + std::to_string(round));
        if (round % 7 == 0) w.client->send("F");
        drain(*w.client);
      }
      ++round;
      platform::sleep_ms(kActionMs);
    }
    server.stop(SIGTERM);
    const std::string log = server.log();
    if (!report_pass_count(log, state)) return state.SkipWithError("the server logged no pass count");
    // Each long pass, with the time since the server's log began, to tell start-up from play.
    const std::regex long_pass(R"(\d\d:\d\d:\d\d: pass \d+ took [^\n]*)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), long_pass); it != std::sregex_iterator(); ++it)
      std::printf("  %s\n", it->str().c_str());
  }
}
BENCHMARK(BM_PassesWhileFivePlay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

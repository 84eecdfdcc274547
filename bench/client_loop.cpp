// The client's main loop and its login, headless.
//
// BM_RestOfAPass: the 1 ms rest every pass takes, as the platform gives it. BM_PassInGame
// and BM_PassIdle: one pass without its rest (connected to a scripted peer that sends
// nothing; in game with all start flags set, and before the game is entered); the counter
// cpu_share_of_rest is the pass's processor time as a share of 1 ms.
//
// BM_Login: from the connection to the checksum line sent, against the real drelsv in a
// copy of the run folder; its baseline BM_ConnectAndAck, a bare connection and the
// server's acknowledgement, runs in the same program against the same server.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>

#include <memory>
#include <string>

#include "bench/bench_anna.h"
#include "client/client.h"
#include "client/local_player.h"
#include "client/login.h"
#include "client/program_state.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "platform/clock.h"
#include "tests/client/recording_display.h"
#include "tests/client/scripted_peer.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

double process_cpu_ns() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

// A client connected to a peer that stays silent, as in a quiet moment of play.
struct QuietConnection {
  QuietConnection() {
    program_kind = PROGRAM_CLIENT;
    log_file_name = "/dev/null";
    install_ui(&display, nullptr, nullptr);
    client.reset_cycle_state();
    ready = net.skcConnect("127.0.0.1", peer.port()) == 0 && peer.accept();
    me.hp = 10;
  }
  ~QuietConnection() { net.close_connection(0); }
  RecordingDisplay display;
  ScriptedPeer peer;
  bool ready = false;
};

void run_passes(benchmark::State& state, bool playing) {
  QuietConnection c;
  if (!c.ready) return state.SkipWithError("the client did not connect to the peer");
  in_game = level_ready = data_ready = inventory_synced = playing;
  const double cpu_before = process_cpu_ns();
  for (auto _ : state) {
    if (!client.pass_work()) return state.SkipWithError("a pass asked the program to end");
    // The frames' record would grow without end.
    if (c.display.calls.size() > 10000) c.display.calls.clear();
  }
  const double cpu_per_pass = (process_cpu_ns() - cpu_before) / static_cast<double>(state.iterations());
  state.counters["cpu_share_of_rest"] = cpu_per_pass / 1e6;
  in_game = level_ready = data_ready = inventory_synced = false;
}

void BM_PassInGame(benchmark::State& state) { run_passes(state, true); }
BENCHMARK(BM_PassInGame);

void BM_PassIdle(benchmark::State& state) { run_passes(state, false); }
BENCHMARK(BM_PassIdle);

void BM_RestOfAPass(benchmark::State& state) {
  for (auto _ : state) platform::sleep_ms(1);
}
BENCHMARK(BM_RestOfAPass)->UseRealTime();

// The real server with the character Anna of tester1, and the client's settings to log in.
struct LoginServer {
  LoginServer() {
    program_kind = PROGRAM_CLIENT;
    log_file_name = "/dev/null";
    if (!server.start_listening()) return;
    if (!make_anna(server.port()) || !wait_until_left(1)) return;
    request = log_in_as_anna(server.port(), &display, &keys);
    ready = true;
  }
  ~LoginServer() { server.stop(SIGTERM); }

  // Waits until the server's log tells `count` departures of Anna ("Anna (id=0, ...)
  // quit/removed"; connections without a login leave as "UNKNOWN").
  bool wait_until_left(int count) {
    const std::string left = "Anna (id=";
    for (int i = 0; i < 2000; ++i) {
      const std::string log = server.log();
      int n = 0;
      for (size_t at = log.find(left); at != std::string::npos; at = log.find(left, at + 1)) ++n;
      if (n >= count) return true;
      platform::sleep_ms(5);
    }
    return false;
  }

  ServerHarness server;
  RecordingDisplay display;
  class NoKeys : public Keyboard {
    void poll() override {}
    bool keypressed() override { return true; }  // a refusal's "Press any key" ends at once
    int readkey() override { return 'q'; }
    void clear_buffer() override {}
    void prepare_for_play() override {}
  } keys;
  LoginRequest request;
  int departures = 1;
  bool ready = false;
};

LoginServer& login_server() {
  static LoginServer s;
  return s;
}

void BM_ConnectAndAck(benchmark::State& state) {
  LoginServer& s = login_server();
  if (!s.ready) return state.SkipWithError("the server or the character was not set up");
  for (auto _ : state) {
    if (net.skcConnect("127.0.0.1", s.server.port()) != 0 || net.getAck() != 0)
      return state.SkipWithError("no acknowledgement");
    state.PauseTiming();
    net.close_connection(0);
    platform::sleep_ms(15);  // the server frees the slot on its next pass
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConnectAndAck)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Login(benchmark::State& state) {
  LoginServer& s = login_server();
  if (!s.ready) return state.SkipWithError("the server or the character was not set up");
  for (auto _ : state) {
    if (connect(s.request) != 0) {
      const std::string told = "the login failed: " + s.display.transcript();
      return state.SkipWithError(told.c_str());
    }
    state.PauseTiming();
    net.sckSend("q");
    net.close_connection(0);
    if (!s.wait_until_left(++s.departures)) return state.SkipWithError("the character did not leave");
    s.display.messages.clear();
    s.display.calls.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Login)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

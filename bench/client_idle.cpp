// The client idle: the real drel on an X server of its own (Xvfb at 1024x768x24), standing
// in the town logged in with "-s" to the real drelsv, or on the intro's menu, for 30
// seconds; its processor time (user and system, from /proc) as a share of one core over
// those seconds, beside the same share for the X server. Then SIGTERM, and the client's
// exit status: 0 is a clean end. With DREL_BASELINE_DREL naming another build's drel, the
// "/baseline" runs measure that program in the same folder, in the same run.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/brief_run.h"
#include "platform/clock.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

const int kIdleSeconds = unless_brief(30, 1);

// User and system time of the process so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Replaces or adds key=value in the settings file.
void set_setting(const std::string& path, const std::string& key, const std::string& value) {
  std::ifstream in(path);
  std::string line, out;
  bool found = false;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) {
      line = key + "=" + value;
      found = true;
    }
    out += line + "\n";
  }
  if (!found) out += key + "=" + value + "\n";
  std::ofstream(path) << out;
}

pid_t spawn(const std::string& dir, const std::vector<std::string>& args, const std::string& display) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  freopen("/dev/null", "w", stdout);
  freopen("/dev/null", "w", stderr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The exit code, 128 + n for a signal n, or -1 when it did not end in time.
int wait_exit(pid_t pid, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    platform::sleep_ms(20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

enum Where { IN_TOWN = 0, IN_THE_INTRO = 1 };

void BM_ClientIdle(benchmark::State& state) {
  const bool in_town = state.range(0) == IN_TOWN, baseline = state.range(1) != 0;
  const char* other = std::getenv("DREL_BASELINE_DREL");
  if (baseline && (other == nullptr || *other == '\0'))
    return state.SkipWithError("DREL_BASELINE_DREL names no baseline client");
  for (auto _ : state) {
    ServerHarness server;
    server.remove_spawners();
    if (!server.start_listening()) return state.SkipWithError("the server did not start");
    {
      TestClient maker;
      if (maker.log_in(server.port(), LoginWords::creating("tester1", "tester1-pw", "Anna", 0, 0, 0x200, 'M')) != "C0")
        return state.SkipWithError("the character was not made");
      StartOfGame start;
      maker.read_start_of_game(start);
      maker.send("q");
      server.wait_for_log("quit/removed");
    }
    const std::string cfg = server.path("client.cfg");
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"server", "127.0.0.1"}, {"port", std::to_string(server.port())}, {"server_idx", "0"},
             {"account", "tester1"}, {"passwd", "tester1-pw"}, {"name", "Anna"}, {"music", "0"},
             {"dont_spawn_server", "1"}})
      set_setting(cfg, k, v);
    std::ofstream(server.path("dat/serverlist.txt")) << "Test:127.0.0.1:" << server.port() << "\n";

    // The folder's files may be links to the build's own: the link goes, not what it names.
    if (baseline) {
      std::filesystem::remove(server.path("drel"));
      std::filesystem::copy_file(other, server.path("drel"));
    }

    const std::string display = ":" + std::to_string(90 + getpid() % 100);
    const pid_t x = spawn("", {"/usr/bin/Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "");
    platform::sleep_ms(1500);
    const pid_t drel = in_town ? spawn(server.dir(), {server.path("drel"), "-s"}, display)
                               : spawn(server.dir(), {server.path("drel")}, display);
    if (in_town && !server.wait_for_log("Anna has joined the game", 30000)) {
      kill(drel, SIGKILL);
      kill(x, SIGTERM);
      waitpid(drel, nullptr, 0);
      waitpid(x, nullptr, 0);
      return state.SkipWithError("the client did not enter the game");
    }
    platform::sleep_ms(3000);  // the level and the data settle, or the intro opens
    const double client_before = cpu_seconds(drel), x_before = cpu_seconds(x);
    const int64_t start = platform::now_ms();
    platform::sleep_ms(kIdleSeconds * 1000);
    const double wall = static_cast<double>(platform::now_ms() - start) / 1000.0;
    const double client_share = (cpu_seconds(drel) - client_before) / wall * 100;
    const double x_share = (cpu_seconds(x) - x_before) / wall * 100;
    kill(drel, SIGTERM);
    const int code = wait_exit(drel, 10000);
    kill(x, SIGTERM);
    waitpid(x, nullptr, 0);
    state.counters["client_cpu_pct"] = client_share;
    state.counters["xvfb_cpu_pct"] = x_share;
    state.counters["exit_after_sigterm"] = code;
    std::printf("%s client idle %s: %.2f %% of a core over %.1f s (Xvfb %.2f %%); exit after SIGTERM: %d\n",
                baseline ? "baseline" : "this", in_town ? "in town" : "in the intro", client_share, wall, x_share,
                code);
  }
}
bool baseline_named() {
  const char* other = std::getenv("DREL_BASELINE_DREL");
  return other != nullptr && *other != '\0';
}

// The baseline's runs are there only when a baseline client is named: a run without one
// (the test command's brief run of every bench) measures this client alone.
void where_and_baseline(benchmark::internal::Benchmark* b) {
  for (const int where : {IN_TOWN, IN_THE_INTRO}) {
    b->Args({where, 0});
    if (baseline_named()) b->Args({where, 1});
  }
}

BENCHMARK(BM_ClientIdle)
    ->ArgNames({"where", "baseline"})
    ->Apply(where_and_baseline)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

// The real server's passes under the heaviest load its pass budget is held to: 40,000 items
// on the ground (and, as its other cases, 10,000 and none), half of them on the start level
// and the rest spread over the other bundled levels (all loaded), 860 monsters on the
// players' level, and five players
// walking to and fro, talking and typing slash commands for 70 seconds; one of them, a
// dungeon master, also fills a 250 x 250 terraform and sweeps "peakdps" in the run. Then
// all five leave in the same second, two seconds before the minute's world save by the
// server's own clock. The server runs with DREL_PASS_TIMES set; the bench prints its count
// of passes over 10 ms and each long pass with what took it, those of the logins, of the
// setup (levels loaded, monsters spawned), of the run and of the leave apart; the median,
// 99th percentile and longest processor time of all passes, and the five longest passes.
// Its figures mean something on a Release build only: build/release/bench/bench_server_load.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/brief_run.h"
#include "bench/played_server.h"
#include "platform/clock.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kMonsters = 860;
constexpr int kSpawnedAtOnce = 35;  // a batch round each point, where it finds room (a command makes 100 at most)
constexpr int kGrid = 5;            // the points: a grid of 5 x 5 over the level
constexpr int kGridRounds = 4;      // rounds of the grid at most
constexpr int kGridShift = 3;       // squares each round moves the grid on, both ways
constexpr int kBundledLevels = 10;
constexpr int kStartLevel = 1;  // the bundled start_level
constexpr int kSaveSecond = 5;  // of the server's minute: the world save
constexpr int kActionMs = 150;
constexpr int kFloorTile = 95;
// Items of the world that neither stack nor vanish as a level loads.
constexpr int kItemCodes[] = {0xc0, 0xc1, 0xc2, 0xc5, 0xc6, 0x1, 0x6, 0x41, 0x50, 0x53};
const char* const kSlashCommands[] = {"/roll", "/myskills", "/buffs", "/perks", "/crimtime"};

std::string slurp_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::string();
  std::string out;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

bool append_file(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

struct LevelSizes {
  int width[kBundledLevels] = {}, height[kBundledLevels] = {};
};

// The sizes of the bundled levels, from their files' first line; false when one is unreadable.
bool read_sizes(ServerHarness& server, LevelSizes& sizes) {
  for (int level = 0; level < kBundledLevels; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "smaps/lvl%03d.map", level);
    std::istringstream head(slurp_file(server.path(name)));
    if (!(head >> sizes.width[level] >> sizes.height[level]) || sizes.width[level] < 1 || sizes.height[level] < 1)
      return false;
  }
  return true;
}

// The items: half of them on the start level, the rest spread over the other bundled levels
// by their area, piles of a few on every square; false when a level file could not be written.
bool lay_items(ServerHarness& server, const LevelSizes& sizes, int items) {
  const int on_start_level = items / 2;
  long long area = 0;
  for (int level = 0; level < kBundledLevels; ++level)
    if (level != kStartLevel) area += static_cast<long long>(sizes.width[level]) * sizes.height[level];
  const int last = kBundledLevels - 1 == kStartLevel ? kBundledLevels - 2 : kBundledLevels - 1;
  int laid = 0;
  for (int level = 0; level < kBundledLevels; ++level) {
    const int width = sizes.width[level], height = sizes.height[level];
    const long long squares = static_cast<long long>(width) * height;
    const int count = level == kStartLevel ? on_start_level
                      : level == last      ? items - on_start_level - laid
                                           : static_cast<int>((items - on_start_level) * squares / area);
    std::string lines;
    for (int i = 0; i < count; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "ITEM %08x 1 %d %d\n", kItemCodes[i % 10], i % width, i / width % height);
      lines += line;
    }
    if (level != kStartLevel) laid += count;
    char name[32];
    std::snprintf(name, sizeof name, "smaps/lvl%03d.itm", level);
    if (!append_file(server.path(name), lines)) return false;
  }
  return true;
}

// Sends the player's line and reads what it brought him, up to the echo of an emote mark
// sent after it; the count of those lines that start with `head`.
int ask(Walker& w, const std::string& name, const std::string& line, const std::string& head) {
  static int marks = 0;
  const std::string mark = "mark-" + std::to_string(++marks);
  w.client->send(line);
  w.client->send("E " + mark);
  const std::string echo = "M \x17" + name + " " + mark;
  int counted = 0;
  std::string got;
  while (w.client->receive(got, 60000) && got != echo)
    if (got.rfind(head, 0) == 0) ++counted;
  return counted;
}

std::string clock_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

struct LongPasses {
  int count = 0, on_processor = 0;
  std::string lines;
};

const std::regex& long_pass_line() {
  static const std::regex line(R"((\d\d:\d\d:\d\d): pass \d+ took [\d.]+ ms, ([\d.]+) ms of it on the processor[^\n]*)");
  return line;
}

// The long passes logged at or after `from` (a log time, "" for the start) and before `to`
// ("" for the end).
LongPasses long_passes(const std::string& log, const std::string& from, const std::string& to) {
  LongPasses out;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), long_pass_line()); it != std::sregex_iterator(); ++it) {
    const std::string when = (*it)[1];
    if (when < from || (!to.empty() && when >= to)) continue;
    ++out.count;
    if (std::stod((*it)[2]) > 10.0) ++out.on_processor;
    out.lines += "  " + it->str() + "\n";
  }
  return out;
}

// The five passes of the log that took the most processor time, longest first.
std::string longest_five(const std::string& log) {
  std::vector<std::pair<double, std::string>> passes;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), long_pass_line()); it != std::sregex_iterator(); ++it)
    passes.emplace_back(std::stod((*it)[2]), it->str());
  std::sort(passes.begin(), passes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::string out;
  for (size_t i = 0; i < passes.size() && i < 5; ++i) out += "  " + passes[i].second + "\n";
  return out;
}

void BM_PassesUnderFullLoad(benchmark::State& state) {
  for (auto _ : state) {
    ServerHarness server;
    server.set_environment("DREL_PASS_TIMES", "1");
    LevelSizes sizes;
    if (!append_file(server.path("sdat/dms.txt"), "testdm\n") || !read_sizes(server, sizes) ||
        !lay_items(server, sizes, static_cast<int>(state.range(0))))
      return state.SkipWithError("the run folder's copy could not be prepared");
    // The server's clock counts from its start, a few milliseconds after this.
    const int64_t started_ms = platform::now_ms();
    if (!server.start_listening()) return state.SkipWithError("the server did not start");

    std::vector<Walker> walkers(kPlayers);
    for (int i = 0; i < kPlayers; ++i) {
      Walker& w = walkers[static_cast<size_t>(i)];
      w.client = std::make_unique<TestClient>();
      const std::string acc = i == 0 ? std::string("testdm") : "tester" + std::to_string(i);
      const std::string name = std::string("Loader") + static_cast<char>('a' + i);
      if (w.client->log_in(server.port(), LoginWords::creating(acc, acc + "-pw", name, 0, 0, 0x200, 'M')) != "C0")
        return state.SkipWithError("a login failed");
      StartOfGame start;
      if (!w.client->read_start_of_game(start) || !read_position(w)) return state.SkipWithError("no start of game");
      w.client->send("+");
    }

    // The setup, by the dungeon master: every bundled level loaded, the monsters spawned in
    // batches round the points of a grid over the players' level.
    const std::string setup_began = clock_text();
    Walker& dm = walkers[0];
    const std::string dm_name = "Loadera";
    for (int level = 0; level < kBundledLevels; ++level) ask(dm, dm_name, "T /loadmap " + std::to_string(level), "M");
    int spawned = 0;
    const int width = dm.level >= 0 && dm.level < kBundledLevels ? sizes.width[dm.level] : 40;
    const int height = dm.level >= 0 && dm.level < kBundledLevels ? sizes.height[dm.level] : 30;
    // Points where the ground is crowded or walled make fewer: each round of the grid is
    // moved a few squares on, until every monster is made or the rounds run out.
    for (int point = 0; spawned < kMonsters && point < kGrid * kGrid * kGridRounds; ++point) {
      const int batch = kMonsters - spawned < kSpawnedAtOnce ? kMonsters - spawned : kSpawnedAtOnce;
      const int shift = kGridShift * (point / (kGrid * kGrid));
      const int x = (width * (1 + 2 * (point % kGrid)) / (2 * kGrid) + shift) % width;
      const int y = (height * (1 + 2 * (point / kGrid % kGrid)) / (2 * kGrid) + shift) % height;
      ask(dm, dm_name, "T /tele " + std::to_string(x) + " " + std::to_string(y), "M");
      spawned += ask(dm, dm_name, "T /spawn 215 " + std::to_string(batch) + " g 0 0", "M spawned");
      for (Walker& w : walkers) drain(*w.client);
    }
    ask(dm, dm_name, "T /tele " + std::to_string(dm.x) + " " + std::to_string(dm.y), "M");
    if (!read_position(dm)) return state.SkipWithError("the dungeon master was lost");
    if (spawned < kMonsters) std::printf("only %d of the %d monsters found room\n", spawned, kMonsters);

    const std::string run_began = clock_text();
    const int seconds = unless_brief(70, 2);
    const int64_t start_ms = platform::now_ms(), end_ms = start_ms + seconds * 1000;
    bool filled = false, swept = false;
    for (int round = 0; platform::now_ms() < end_ms; ++round) {
      const int64_t at = platform::now_ms() - start_ms;
      for (size_t i = 0; i < walkers.size(); ++i) {
        Walker& w = walkers[i];
        const int to_x = w.step % 2 == 0 ? w.x + 1 : w.x - 1;
        w.client->send("m " + std::to_string(to_x) + " " + std::to_string(w.y) + " " + std::to_string(w.level) + " " +
                       std::to_string(w.x) + " " + std::to_string(w.y) + " " + std::to_string(++w.step));
        w.x = to_x;
        if (round % 3 == static_cast<int>(i % 3)) w.client->send("T hello from " + std::to_string(i) + " " + std::to_string(round));
        if (round % 5 == static_cast<int>(i % 5)) w.client->send(std::string("T ") + kSlashCommands[(round / 5 + i) % 5]);
        if (round % 7 == 0) w.client->send("F");
        drain(*w.client);
      }
      if (!filled && at >= seconds * 1000 / 4) {
        dm.client->send("T /tf 250 250 " + std::to_string(kFloorTile));
        filled = true;
      }
      if (!swept && at >= seconds * 1000 / 2) {
        dm.client->send("T /peakdps");
        swept = true;
      }
      platform::sleep_ms(kActionMs);
    }

    // All five leave in the same second, two before the minute's world save by the
    // server's clock.
    const auto server_second = [&] { return static_cast<int>((platform::now_ms() - started_ms) / 1000 % 60); };
    if (!bench_brief())
      while (server_second() != kSaveSecond - 2) platform::sleep_ms(20);
    const std::string left_at = clock_text();
    for (Walker& w : walkers) w.client->send("q");
    for (Walker& w : walkers) w.client->close();
    platform::sleep_ms(bench_brief() ? 500 : 6000);
    server.stop(SIGTERM);

    const std::string log = server.log();
    if (!report_pass_count(log, state)) return state.SkipWithError("the server logged no pass count");
    state.counters["monsters_spawned"] = spawned;
    const LongPasses logins = long_passes(log, "", setup_began);
    const LongPasses setup = long_passes(log, setup_began, run_began);
    const LongPasses run = long_passes(log, run_began, left_at);
    const LongPasses leaving = long_passes(log, left_at, "");
    state.counters["run_over_10ms_on_processor"] = run.on_processor;
    state.counters["leaving_over_10ms_on_processor"] = leaving.on_processor;
    std::printf("logins (the first loads nothing the server kept): %d long passes, %d over 10 ms on the processor\n%s",
                logins.count, logins.on_processor, logins.lines.c_str());
    std::printf("setup from %s (levels loaded, %d monsters spawned): %d long passes, %d over 10 ms on the processor\n%s",
                setup_began.c_str(), spawned, setup.count, setup.on_processor, setup.lines.c_str());
    std::printf("run from %s, %d s: %d long passes, %d over 10 ms on the processor\n%s", run_began.c_str(), seconds,
                run.count, run.on_processor, run.lines.c_str());
    std::printf("leaving at %s and the world save: %d long passes, %d over 10 ms on the processor\n%s",
                left_at.c_str(), leaving.count, leaving.on_processor, leaving.lines.c_str());
    std::smatch figures;
    const std::regex per_pass(R"(processor time per pass: p50 ([\d.]+) ms, p99 ([\d.]+) ms, max ([\d.]+) ms)");
    if (std::regex_search(log, figures, per_pass)) {
      state.counters["pass_p50_ms"] = std::stod(figures[1]);
      state.counters["pass_p99_ms"] = std::stod(figures[2]);
      state.counters["pass_max_ms"] = std::stod(figures[3]);
      std::printf("%s\n", figures[0].str().c_str());
    }
    std::printf("the five longest passes on the processor:\n%s", longest_five(log).c_str());
  }
}
// A brief run goes through the heaviest case only.
BENCHMARK(BM_PassesUnderFullLoad)
    ->ArgName("items")
    ->Arg(40000)
    ->Apply([](benchmark::internal::Benchmark* b) {
      if (!bench_brief()) b->Arg(10000)->Arg(0);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

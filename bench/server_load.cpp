// The real server's passes under the heaviest load its pass budget is held to: 40,000 items
// on the ground spread over the bundled levels (all loaded), 860 monsters on the players'
// level, and five players walking to and fro, talking and typing slash commands for 70
// seconds; one of them, a dungeon master, also fills a 250 x 250 terraform and sweeps
// "peakdps" in the run. Then all five leave in the same second, just before the minute's
// world save. The server runs with DREL_PASS_TIMES set; the bench prints its count of
// passes over 10 ms and each long pass with what took it, those of the setup (levels
// loaded, monsters spawned) apart from those of the run, and as its baseline the count of
// all passes. Its figures mean something on a Release build only:
// build/release/bench/bench_server_load.
#include <benchmark/benchmark.h>
#include <signal.h>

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
constexpr int kItems = 40000;
constexpr int kMonsters = 860;
constexpr int kSpawnedAtOnce = 35;  // a batch round each point, where it finds room (a command makes 100 at most)
constexpr int kGrid = 5;            // the points: a grid of 5 x 5 over the level
constexpr int kGridRounds = 4;      // rounds of the grid at most
constexpr int kGridShift = 3;       // squares each round moves the grid on, both ways
constexpr int kBundledLevels = 10;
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

// The items spread over the bundled levels by their area, piles of a few on every square;
// false when a level file could not be written.
bool lay_items(ServerHarness& server, const LevelSizes& sizes) {
  long long area = 0;
  for (int level = 0; level < kBundledLevels; ++level)
    area += static_cast<long long>(sizes.width[level]) * sizes.height[level];
  int laid = 0;
  for (int level = 0; level < kBundledLevels; ++level) {
    const int width = sizes.width[level], height = sizes.height[level];
    const long long squares = static_cast<long long>(width) * height;
    const int count = level + 1 == kBundledLevels ? kItems - laid : static_cast<int>(kItems * squares / area);
    std::string lines;
    for (int i = 0; i < count; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "ITEM %08x 1 %d %d\n", kItemCodes[i % 10], i % width, i / width % height);
      lines += line;
    }
    laid += count;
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

int utc_second_of_minute() { return static_cast<int>(std::time(nullptr) % 60); }

struct LongPasses {
  int count = 0, on_processor = 0;
  std::string lines;
};

// The long passes logged at or after `from` (a log time) and before `to` ("" for the end).
LongPasses long_passes(const std::string& log, const std::string& from, const std::string& to) {
  LongPasses out;
  const std::regex long_pass(R"((\d\d:\d\d:\d\d): pass \d+ took [\d.]+ ms, ([\d.]+) ms of it on the processor[^\n]*)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), long_pass); it != std::sregex_iterator(); ++it) {
    const std::string when = (*it)[1];
    if (when < from || (!to.empty() && when >= to)) continue;
    ++out.count;
    if (std::stod((*it)[2]) > 10.0) ++out.on_processor;
    out.lines += "  " + it->str() + "\n";
  }
  return out;
}

void BM_PassesUnderFullLoad(benchmark::State& state) {
  for (auto _ : state) {
    ServerHarness server;
    server.set_environment("DREL_PASS_TIMES", "1");
    LevelSizes sizes;
    if (!append_file(server.path("sdat/dms.txt"), "testdm\n") || !read_sizes(server, sizes) || !lay_items(server, sizes))
      return state.SkipWithError("the run folder's copy could not be prepared");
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

    // All five leave in the same second, the one before the minute's world save.
    if (!bench_brief())
      while (utc_second_of_minute() != 3) platform::sleep_ms(50);
    const std::string left_at = clock_text();
    for (Walker& w : walkers) w.client->send("q");
    for (Walker& w : walkers) w.client->close();
    platform::sleep_ms(bench_brief() ? 500 : 6000);
    server.stop(SIGTERM);

    const std::string log = server.log();
    if (!report_pass_count(log, state)) return state.SkipWithError("the server logged no pass count");
    state.counters["monsters_spawned"] = spawned;
    const LongPasses setup = long_passes(log, setup_began, run_began);
    const LongPasses run = long_passes(log, run_began, left_at);
    const LongPasses leaving = long_passes(log, left_at, "");
    state.counters["run_over_10ms_on_processor"] = run.on_processor;
    state.counters["leaving_over_10ms_on_processor"] = leaving.on_processor;
    std::printf("setup from %s (levels loaded, %d monsters spawned): %d long passes, %d over 10 ms on the processor\n%s",
                setup_began.c_str(), spawned, setup.count, setup.on_processor, setup.lines.c_str());
    std::printf("run from %s, %d s: %d long passes, %d over 10 ms on the processor\n%s", run_began.c_str(), seconds,
                run.count, run.on_processor, run.lines.c_str());
    std::printf("leaving at %s and the world save: %d long passes, %d over 10 ms on the processor\n%s",
                left_at.c_str(), leaving.count, leaving.on_processor, leaving.lines.c_str());
  }
}
BENCHMARK(BM_PassesUnderFullLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

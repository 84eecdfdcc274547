#pragma once
// What the benches of the real server played by test clients share: a player's client and
// where he stands, and the server's own count of its passes (DREL_PASS_TIMES set), which it
// logs as it ends.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>

#include "tests/server/test_client.h"

struct Walker {
  std::unique_ptr<TestClient> client;
  int x = 0, y = 0, level = 0, step = 0;
};

// The answer to the position question: "L level x y".
inline bool read_position(Walker& w) {
  w.client->send("^ i");
  std::string line;
  while (w.client->receive(line, 10000))
    if (std::sscanf(line.c_str(), "L %d %d %d", &w.level, &w.x, &w.y) == 3) return true;
  return false;
}

inline void drain(TestClient& c) {
  std::string line;
  while (c.receive(line, 0)) {
  }
}

// The pass count of the server's log as counters, printed; false when the log has none.
inline bool report_pass_count(const std::string& log, benchmark::State& state) {
  std::smatch m;
  const std::regex count(R"((\d+) passes, (\d+) of them over 10 ms \((\d+) over it on the processor\); the longest ([\d.]+) ms)");
  if (!std::regex_search(log, m, count)) return false;
  state.counters["passes"] = std::stod(m[1]);
  state.counters["passes_over_10ms"] = std::stod(m[2]);
  state.counters["over_10ms_on_processor"] = std::stod(m[3]);
  state.counters["longest_ms"] = std::stod(m[4]);
  std::printf("server: %s passes, %s over 10 ms (%s of them on the processor), longest %s ms\n", m[1].str().c_str(),
              m[2].str().c_str(), m[3].str().c_str(), m[4].str().c_str());
  return true;
}

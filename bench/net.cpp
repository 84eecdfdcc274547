// Transport costs: scrambling and unscrambling a payload against a plain memcpy of the
// same bytes, and one group flush that batches 20 KiB of lines for each of five players.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "common/log.h"
#include "common/net/socket.h"
#include "platform/random.h"
#include "platform/sockets.h"

namespace {

std::string payload_of(size_t n) {
  platform::Rand15 r(42);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(r.next() & 255);
  return s;
}

void BM_memcpy(benchmark::State& state) {
  std::string src = payload_of(static_cast<size_t>(state.range(0)));
  std::string dst(src.size(), '\0');
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_memcpy)->Arg(1024)->Arg(65536);

void BM_scramble_unscramble(benchmark::State& state) {
  Socket s(1);
  std::string payload = payload_of(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::string body = s.scramble(payload, 0);
    std::string back = s.unscramble(body, 0);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_scramble_unscramble)->Arg(1024)->Arg(65536);

// Lines like the ones a round of monster moves produces for a player's view.
std::string view_lines(size_t total, int seed) {
  platform::Rand15 r(static_cast<uint32_t>(seed));
  std::string out;
  while (out.size() < total) {
    if (!out.empty()) out += '\x05';
    out += "F " + std::to_string(100 + r.next() % 400) + " " + std::to_string(r.next() % 64) + " " +
           std::to_string(r.next() % 64) + " 1f3" + std::to_string(r.next() % 10) + " Goblin_warrior " +
           std::to_string(r.next() % 100) + " 0 0 a";
  }
  return out;
}

void BM_group_flush_five_slots_20KiB(benchmark::State& state) {
  log_file_name = "/dev/null";
  Socket server(1);
  if (server.sckListen(0, 5) != 0) {
    state.SkipWithError("cannot listen");
    return;
  }
  int clients[5];
  std::string ip;
  for (int i = 0; i < 5; ++i) {
    clients[i] = platform::connect_tcp("127.0.0.1", server.listening_port());
    platform::wait_readable(server.listen_sock, 1000);
    server.getconnection(i, ip);
  }
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(view_lines(20 * 1024, i + 1));
  std::vector<char> sink(1 << 20);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 5; ++i) server.group_buffer[i] = lines[i];
    state.ResumeTiming();
    server.set_group_send();
    server.group_send_flush();
    state.PauseTiming();
    for (int fd : clients)
      while (platform::wait_readable(fd, 0) && platform::recv_bytes(fd, sink.data(), sink.size()) > 0) {
      }
    state.ResumeTiming();
  }
  for (int fd : clients) platform::close_socket(fd);
}
BENCHMARK(BM_group_flush_five_slots_20KiB)->Unit(benchmark::kMicrosecond);

}  // namespace

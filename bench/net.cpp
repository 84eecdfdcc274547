// Transport costs: scrambling and unscrambling a payload against a plain memcpy of the
// same bytes, and one group flush that batches 20 KiB of lines for each of five players
// against compressing the same lines alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/net/socket.h"
#include "platform/clock.h"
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

// 20 KiB of such lines for each of five players; each set compresses into one batch well
// under the frame limit, so a flush sends each player exactly one frame.
std::vector<std::string> five_players_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(view_lines(20 * 1024, i + 1));
  return lines;
}

size_t total_size(const std::vector<std::string>& texts) {
  size_t n = 0;
  for (const std::string& t : texts) n += t.size();
  return n;
}

// Reads one whole frame from a client connection, sending on what the server could not
// write at once; false when it does not arrive within two seconds.
bool read_one_frame(Socket& server, int slot, int fd, std::vector<char>& sink) {
  char header[FRAME_HEADER_LEN];
  size_t have = 0;
  size_t body_left = 0;
  bool in_header = true;
  const int64_t until = platform::now_ms() + 2000;
  while (in_header || body_left > 0) {
    if (platform::now_ms() > until) return false;
    if (!server.tx_pending[slot].empty() && server.flush_output(slot) < 0) return false;
    if (!platform::wait_readable(fd, 1)) continue;
    char* into = in_header ? header + have : sink.data();
    size_t want = in_header ? FRAME_HEADER_LEN - have : std::min(body_left, sink.size());
    ssize_t n = platform::recv_bytes(fd, into, want);
    if (n <= 0) return false;
    if (!in_header) {
      body_left -= static_cast<size_t>(n);
      continue;
    }
    have += static_cast<size_t>(n);
    if (have == FRAME_HEADER_LEN) {
      in_header = false;
      body_left = std::stoul(std::string(header + 1, 4), nullptr, 16) + 1;  // the body and EOT
    }
  }
  // Drained: the server holds nothing back and no further frame waits on the connection.
  return server.tx_pending[slot].empty() && !platform::wait_readable(fd, 0);
}

// One group flush to five players, each with 20 KiB of lines: their batches are compressed,
// scrambled, framed and written to five loopback connections. Between iterations every
// client reads its whole frame, so each flush starts with empty send buffers.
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
    if (clients[i] < 0 || server.getconnection(i, ip) != 0) {
      state.SkipWithError("a client did not connect");
      return;
    }
  }
  const std::vector<std::string> lines = five_players_lines();
  std::vector<char> sink(1 << 20);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 5; ++i) server.group_buffer[i] = lines[i];
    state.ResumeTiming();
    server.set_group_send();
    server.group_send_flush();
    state.PauseTiming();
    bool drained = true;
    for (int i = 0; i < 5; ++i) drained = drained && read_one_frame(server, i, clients[i], sink);
    if (!drained) {
      state.SkipWithError("a client did not receive its whole batch");
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_size(lines)));
  for (int fd : clients) platform::close_socket(fd);
}
BENCHMARK(BM_group_flush_five_slots_20KiB)->Unit(benchmark::kMicrosecond);

// Baseline of the flush: compressing the same five players' lines and nothing else.
void BM_deflate_five_slots_20KiB(benchmark::State& state) {
  const std::vector<std::string> lines = five_players_lines();
  for (auto _ : state) {
    for (const std::string& l : lines) benchmark::DoNotOptimize(deflate(l));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_size(lines)));
}
BENCHMARK(BM_deflate_five_slots_20KiB)->Unit(benchmark::kMicrosecond);

}  // namespace

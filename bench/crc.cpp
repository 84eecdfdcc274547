// The file checksum against zlib's crc32 on the same 1 MiB buffer, in the same run.
// The two CRCs use different bit orders, so only their speed is compared.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "common/encoding.h"

namespace {

const std::string& buffer() {
  static const std::string data = [] {
    std::string d(1 << 20, '\0');
    uint32_t x = 1;
    for (char& c : d) {
      x = x * 1664525u + 1013904223u;
      c = static_cast<char>(x >> 24);
    }
    return d;
  }();
  return data;
}

void BM_crc32_bzip2(benchmark::State& state) {
  const std::string& d = buffer();
  for (auto _ : state) benchmark::DoNotOptimize(crc32_bzip2(d.data(), d.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_crc32_bzip2);

void BM_zlib_crc32(benchmark::State& state) {
  const std::string& d = buffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0L, reinterpret_cast<const Bytef*>(d.data()), uInt(d.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
}
BENCHMARK(BM_zlib_crc32);

// The whole path as the programs use it: the same megabyte written to a file and read back.
void BM_file_crc32(benchmark::State& state) {
  const std::string& d = buffer();
  char path[] = "/tmp/drel_bench_crc_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0 || write(fd, d.data(), d.size()) != ssize_t(d.size())) {
    state.SkipWithError("cannot write the temporary file");
    return;
  }
  close(fd);
  for (auto _ : state) benchmark::DoNotOptimize(file_crc32(path));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.size()));
  unlink(path);
}
BENCHMARK(BM_file_crc32);

}  // namespace

// Moves the monotonic clock of a program that the tests run, so that a test can let a
// server minute pass without waiting a minute. Preloaded into the program (LD_PRELOAD), it
// adds to every CLOCK_MONOTONIC reading the milliseconds held in the file that
// DREL_CLOCK_SHIFT_FILE names (one native int64_t). The file is mapped, so the test moves
// the clock while the program runs by writing a larger number into it; the shift only
// ever grows, as a monotonic clock must.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

constexpr int64_t NS_PER_MS = 1000000;
constexpr int64_t NS_PER_S = 1000000000;

const int64_t* shift_page() {
  static const int64_t* const page = []() -> const int64_t* {
    const char* file = getenv("DREL_CLOCK_SHIFT_FILE");
    if (!file) return nullptr;
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    void* mapped = mmap(nullptr, sizeof(int64_t), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<const int64_t*>(mapped);
  }();
  return page;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* ts) {
  static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  const int rc = real(id, ts);
  if (rc != 0 || id != CLOCK_MONOTONIC) return rc;
  const int64_t* page = shift_page();
  if (!page) return rc;
  const int64_t shift_ms = __atomic_load_n(page, __ATOMIC_RELAXED);
  if (shift_ms <= 0) return rc;
  const int64_t ns = static_cast<int64_t>(ts->tv_nsec) + (shift_ms % 1000) * NS_PER_MS;
  ts->tv_sec += static_cast<time_t>(shift_ms / 1000 + ns / NS_PER_S);
  ts->tv_nsec = static_cast<long>(ns % NS_PER_S);
  return rc;
}

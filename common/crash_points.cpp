#include "common/crash_points.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct CrashPoint {
  std::string name;
  long count = 0;  // 0: none
};

CrashPoint read_crash_point() {
  CrashPoint point;
  const char* setting = std::getenv("DREL_CRASH_AT");
  if (!setting) return point;
  const char* colon = std::strrchr(setting, ':');
  if (!colon) return point;
  const long n = std::strtol(colon + 1, nullptr, 10);
  if (n < 1) return point;
  point.name.assign(setting, static_cast<size_t>(colon - setting));
  point.count = n;
  return point;
}

}  // namespace

void durable_step(const char* name) {
  static const CrashPoint point = read_crash_point();
  static std::atomic<long> seen{0};
  if (point.count == 0 || point.name != name) return;
  if (seen.fetch_add(1) + 1 != point.count) return;
  std::fprintf(stderr, "crash point: killed after %s:%ld\n", name, point.count);
  std::fflush(stderr);
  ::kill(::getpid(), SIGKILL);
}

#include "common/crash_points.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct CrashPoint {
  std::string name;
  long count = 0;  // 0: none
  int error = 0;   // 0: a crash after the step; else the step fails with it
  bool onwards = false;  // every call from the count-th on fails, not that one alone
  std::string armed_by;  // counted only while this file exists ("": always)
};

int error_number(const char* text) {
  static const struct {
    const char* name;
    int number;
  } known[] = {{"EIO", EIO}, {"EMFILE", EMFILE}, {"ENOSPC", ENOSPC}, {"EROFS", EROFS}};
  for (const auto& k : known)
    if (std::strcmp(text, k.name) == 0) return k.number;
  const long n = std::strtol(text, nullptr, 10);
  return n > 0 && n < 4096 ? static_cast<int>(n) : 0;
}

CrashPoint read_crash_point() {
  CrashPoint point;
  const char* setting = std::getenv("DREL_CRASH_AT");
  if (!setting) return point;
  const char* colon = std::strchr(setting, ':');
  if (!colon) return point;
  char* end = nullptr;
  const long n = std::strtol(colon + 1, &end, 10);
  if (n < 1) return point;
  const bool onwards = *end == '+';
  if (onwards) ++end;
  if (onwards && *end != ':') return point;
  if (*end == ':') {
    point.error = error_number(end + 1);
    if (point.error == 0) return point;
  } else if (*end != '\0') {
    return point;
  }
  point.name.assign(setting, static_cast<size_t>(colon - setting));
  point.count = n;
  point.onwards = onwards;
  if (const char* armed = std::getenv("DREL_CRASH_ARMED")) point.armed_by = armed;
  return point;
}

const CrashPoint& crash_point() {
  static const CrashPoint point = read_crash_point();
  return point;
}

// Whether `wanted` names the call: by its name alone, or by its name and its file's path.
bool names(const std::string& wanted, const char* name, const std::string& path) {
  const size_t length = std::strlen(name);
  if (wanted.compare(0, length, name) != 0) return false;
  if (wanted.size() == length) return true;
  return wanted[length] == ' ' && wanted.compare(length + 1, std::string::npos, path) == 0;
}

// Whether this is the n-th step of the point's name.
bool reached(const CrashPoint& point, const char* name, const std::string& path = std::string()) {
  static std::atomic<long> seen{0};
  if (point.count == 0 || !names(point.name, name, path)) return false;
  if (!point.armed_by.empty() && ::access(point.armed_by.c_str(), F_OK) != 0) return false;
  const long n = seen.fetch_add(1) + 1;
  return point.onwards ? n >= point.count : n == point.count;
}

// The calls DREL_HOLD_AT names, read once ("" when none).
const std::string& held_calls() {
  static const std::string name = [] {
    const char* setting = std::getenv("DREL_HOLD_AT");
    return std::string(setting ? setting : "");
  }();
  return name;
}

// Waits while the test's hold file lies there, having said in it that a call waits.
void hold_while_asked(const char* name, const std::string& path) {
  const std::string& held = held_calls();
  if (held.empty() || !names(held, name, path) || ::access(HOLD_FILE, F_OK) != 0) return;
  const int fd = ::open(HOLD_FILE, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd >= 0) {
    const std::string line = "held " + held + "\n";
    if (::write(fd, line.data(), line.size()) < 0) std::fprintf(stderr, "crash point: %s not marked\n", HOLD_FILE);
    ::close(fd);
  }
  constexpr useconds_t POLL_US = 5000;
  while (::access(HOLD_FILE, F_OK) == 0) ::usleep(POLL_US);
}

}  // namespace

void durable_step(const char* name) {
  const CrashPoint& point = crash_point();
  if (point.error != 0 || !reached(point, name)) return;
  std::fprintf(stderr, "crash point: killed after %s:%ld\n", name, point.count);
  std::fflush(stderr);
  ::kill(::getpid(), SIGKILL);
}

int injected_fault(const char* name, const std::string& path) {
  hold_while_asked(name, path);
  const CrashPoint& point = crash_point();
  if (point.error == 0 || !reached(point, name, path)) return 0;
  std::fprintf(stderr, "crash point: %s:%ld failed with %s\n", name, point.count, std::strerror(point.error));
  std::fflush(stderr);
  return point.error;
}

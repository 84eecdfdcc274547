#pragma once
// The resident memory of this process, for the benches that measure what loaded levels
// cost.
#include <unistd.h>

#include <cstdio>

// Kilobytes resident now; -1 when /proc cannot tell.
inline long resident_kb() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

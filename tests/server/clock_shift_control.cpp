/*
 * Seeds a file with a zero shift, points the server's environment at it, then overwrites its eight
 * bytes with each new total.
 */
#include "tests/server/clock_shift_control.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"

ClockShiftControl::ClockShiftControl(ServerHarness& server) : file_(server.path("clock_shift")) {
  // Eight zero bytes are an int64_t of 0; advance opens without O_CREAT, so the file must exist
  // already.
  spit(file_, std::string(sizeof(int64_t), '\0'));
  server.set_environment("LD_PRELOAD", DREL_CLOCK_SHIFT_LIBRARY);
  server.set_environment("DREL_CLOCK_SHIFT_FILE", file_);
  // The sanitizer's runtime wants to be the first library loaded; the clock library is.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Appended, so options already in the test's environment are kept.
  server.set_environment("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
}

bool ClockShiftControl::advance(int64_t ms) {
  // The file gets the total, not the step: 1000 then 60000 stores 61000.
  shift_ms_ += ms;
  const int fd = open(file_.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const ssize_t written = pwrite(fd, &shift_ms_, sizeof shift_ms_, 0);
  close(fd);
  return written == static_cast<ssize_t>(sizeof shift_ms_);
}

#pragma once
// Keeping what a test changes in the process from the tests that run after it: each
// helper takes a copy on construction and puts it back on destruction, so a fixture that
// holds one (declared before anything it guards) leaves the program as it found it, in
// whatever order the tests run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/calendar.h"
#include "platform/random.h"

// One global of a copy-assignable type (some tables can be assigned but not copy-built).
// The copy lives on the heap: a table can be too large for a test's stack.
template <class T>
class SavedGlobal {
 public:
  explicit SavedGlobal(T& global) : global_(global) {
    if constexpr (std::is_copy_constructible_v<T>) {
      saved_ = std::make_unique<T>(global);
    } else {
      saved_ = std::make_unique<T>();
      *saved_ = global;
    }
  }
  ~SavedGlobal() { global_ = std::move(*saved_); }
  SavedGlobal(const SavedGlobal&) = delete;
  SavedGlobal& operator=(const SavedGlobal&) = delete;

 private:
  T& global_;
  std::unique_ptr<T> saved_;
};

// The game's random stream: a test may reseed it for known draws.
class SavedRandomStream {
 public:
  SavedRandomStream() : state_(platform::random_state()) {}
  ~SavedRandomStream() { platform::seed_random(state_); }
  SavedRandomStream(const SavedRandomStream&) = delete;
  SavedRandomStream& operator=(const SavedRandomStream&) = delete;

 private:
  uint32_t state_;
};

// The working folder (the loaders open their files by relative names).
class SavedWorkingFolder {
 public:
  SavedWorkingFolder() : path_(std::filesystem::current_path()) {}
  ~SavedWorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(path_, ec);
    if (ec) ADD_FAILURE() << "cannot return to " << path_;
  }
  SavedWorkingFolder(const SavedWorkingFolder&) = delete;
  SavedWorkingFolder& operator=(const SavedWorkingFolder&) = delete;

 private:
  std::filesystem::path path_;
};

// A fixed calendar time, read in UTC whatever the machine's zone, for texts built from
// the date; the zone and the real clock come back afterwards.
class FixedCalendarTime {
 public:
  explicit FixedCalendarTime(int64_t seconds_since_1970_utc) {
    if (const char* tz = std::getenv("TZ")) old_tz_ = tz;
    setenv("TZ", "UTC0", 1);
    tzset();
    platform::set_fake_calendar_time(seconds_since_1970_utc);
  }
  ~FixedCalendarTime() {
    platform::clear_fake_calendar_time();
    if (old_tz_) {
      setenv("TZ", old_tz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  FixedCalendarTime(const FixedCalendarTime&) = delete;
  FixedCalendarTime& operator=(const FixedCalendarTime&) = delete;

 private:
  std::optional<std::string> old_tz_;
};

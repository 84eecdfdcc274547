#pragma once
// Calendar time: the local date and time as text, for log stamps and dated records.
#include <cstdint>
#include <string>

namespace platform {

// The current local time formatted with strftime's `format` (empty when it does not fit 64 bytes).
std::string local_time_text(const char* format);
// The same in UTC, for what must happen at one moment the world over.
std::string utc_time_text(const char* format);

// Test hook: while set, the current time is this many seconds after 1970-01-01 00:00 UTC
// (still shown in the local time zone).
void set_fake_calendar_time(int64_t seconds);
void clear_fake_calendar_time();

}  // namespace platform

#pragma once
// Calendar time: the local date and time as text, for log stamps and dated records.
#include <string>

namespace platform {

// The current local time formatted with strftime's `format` (empty when it does not fit 64 bytes).
std::string local_time_text(const char* format);

}  // namespace platform

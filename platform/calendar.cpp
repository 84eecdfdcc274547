/*
 * Turns the current moment into text through one helper, with a settable override that the local
 * and the UTC form share.
 */
#include "platform/calendar.h"

#include <ctime>

namespace platform {
namespace {
bool fake_on = false;
std::time_t fake_value = 0;

std::string format_time(const char* format, bool utc) {
  std::time_t now = fake_on ? fake_value : std::time(nullptr);
  std::tm parts{};
  if (utc) {
    gmtime_r(&now, &parts);
  } else {
    localtime_r(&now, &parts);
  }
  char buf[64];
  // strftime returns 0 when the text and its terminator do not fit, so the result is then empty
  // and the unspecified contents of buf are not used.
  size_t n = std::strftime(buf, sizeof buf, format, &parts);
  return std::string(buf, n);
}
}  // namespace

std::string local_time_text(const char* format) { return format_time(format, false); }

std::string utc_time_text(const char* format) { return format_time(format, true); }

void set_fake_calendar_time(int64_t seconds) {
  fake_on = true;
  fake_value = static_cast<std::time_t>(seconds);
}

void clear_fake_calendar_time() { fake_on = false; }

}  // namespace platform

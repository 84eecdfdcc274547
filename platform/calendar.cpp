#include "platform/calendar.h"

#include <ctime>

namespace platform {
namespace {
bool fake_on = false;
std::time_t fake_value = 0;
}  // namespace

std::string local_time_text(const char* format) {
  std::time_t now = fake_on ? fake_value : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, format, &local);
  return std::string(buf, n);
}

void set_fake_calendar_time(int64_t seconds) {
  fake_on = true;
  fake_value = static_cast<std::time_t>(seconds);
}

void clear_fake_calendar_time() { fake_on = false; }

}  // namespace platform

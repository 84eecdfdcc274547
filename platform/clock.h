#pragma once
// Monotonic milliseconds since program start: the one time base of every timer,
// delay and stamp. Tests may replace it with a settable clock.
#include <cstdint>

namespace platform {

int64_t now_ms();

// Test hook: while set, now_ms() answers the given value instead of the real clock.
void set_fake_clock(int64_t ms);
void clear_fake_clock();

void sleep_ms(int ms);

}  // namespace platform

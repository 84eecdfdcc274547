#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {
const auto start = std::chrono::steady_clock::now();
// A test may move the clock from a thread that plays the program's peer.
std::atomic<bool> fake_on = false;
std::atomic<int64_t> fake_value = 0;
}  // namespace

int64_t now_ms() {
  if (fake_on) return fake_value;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
      .count();
}

void set_fake_clock(int64_t ms) {
  fake_on = true;
  fake_value = ms;
}

void clear_fake_clock() { fake_on = false; }

void sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform

#pragma once
// The game's random generator: raw values 0..32767, one global stream.
// The rules were tuned for a 15-bit generator, so nothing may draw wider values from it.
#include <cstdint>

namespace platform {

constexpr int RAND15_MAX = 32767;

int rand15();
void seed_random(uint32_t seed);
// The global stream's position: seed_random(random_state()) resumes it exactly where it
// was, so a test that reseeds can leave the stream as it found it.
uint32_t random_state();

// A private stream for code that needs its own reproducible sequence without
// disturbing the global one (noise tables, for instance).
class Rand15 {
 public:
  constexpr explicit Rand15(uint32_t seed = 1) : state_(seed) {}
  void seed(uint32_t s) { state_ = s; }
  uint32_t state() const { return state_; }
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fff);
  }

 private:
  uint32_t state_;
};

}  // namespace platform

#pragma once
// The game's random generator: raw values 0..32767, one global stream (the loop's).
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

// While one lives, rand15() on its thread draws from a stream of the thread's own, begun
// at the seed, and the global stream is left alone: for a thread other than the loop that
// runs code drawing from it (a test's peer that scrambles its own packets).
class ThreadRandomStream {
 public:
  explicit ThreadRandomStream(uint32_t seed);
  ~ThreadRandomStream();
  ThreadRandomStream(const ThreadRandomStream&) = delete;
  ThreadRandomStream& operator=(const ThreadRandomStream&) = delete;

 private:
  Rand15 stream_;
  Rand15* outer_;
};

}  // namespace platform

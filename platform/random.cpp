#include "platform/random.h"

namespace platform {
namespace {
Rand15 global_stream;
}

int rand15() { return global_stream.next(); }
void seed_random(uint32_t seed) { global_stream.seed(seed); }
uint32_t random_state() { return global_stream.state(); }

}  // namespace platform

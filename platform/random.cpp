/*
 * Picks the stream at each draw, the thread's own if one is set, while seeding and the saved state
 * concern the global one alone.
 */
#include "platform/random.h"

namespace platform {
namespace {
Rand15 global_stream;
thread_local Rand15* thread_stream = nullptr;
}  // namespace

int rand15() { return thread_stream ? thread_stream->next() : global_stream.next(); }
void seed_random(uint32_t seed) { global_stream.seed(seed); }
uint32_t random_state() { return global_stream.state(); }

// Keeps the stream it replaces, so nested objects must end in reverse order on their own thread.
ThreadRandomStream::ThreadRandomStream(uint32_t seed) : stream_(seed), outer_(thread_stream) { thread_stream = &stream_; }
ThreadRandomStream::~ThreadRandomStream() { thread_stream = outer_; }

}  // namespace platform

/*
 * Routes the global new and delete through malloc and free, tallying allocations while a flag
 * shared by the counter objects is up.
 */
#include "tests/display/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<size_t> allocations{0};

void* allocate(size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would be mistaken here for exhausted memory.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

AllocationCounter::AllocationCounter() {
  // Zeroed before counting starts; the tally is global, so counters must not overlap.
  allocations = 0;
  counting = true;
}
AllocationCounter::~AllocationCounter() { counting = false; }
size_t AllocationCounter::count() const { return allocations.load(); }

#pragma once
// Large zero-filled blocks taken straight from the system as fresh pages. A page costs
// resident memory only once something is written to it (reading an untouched page sees the
// system's shared zero page), so a table that is mostly empty stays small. The allocator's
// calloc cannot promise this: once it has reused freed memory for large blocks it clears
// them by writing.
#include <cstddef>

namespace platform {

// Null when the system refuses.
void* allocate_zeroed_pages(size_t bytes);
void free_zeroed_pages(void* block, size_t bytes);

}  // namespace platform

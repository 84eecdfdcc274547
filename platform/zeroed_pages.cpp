#include "platform/zeroed_pages.h"

#include <sys/mman.h>

namespace platform {

void* allocate_zeroed_pages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

void free_zeroed_pages(void* block, size_t bytes) {
  if (block) munmap(block, bytes);
}

}  // namespace platform

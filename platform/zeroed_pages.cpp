#include "platform/zeroed_pages.h"

#include <sys/mman.h>

// The leak checker scans the allocator's blocks for pointers, not pages taken from the
// system: tables of pointers kept in such pages must be shown to it, or what they hold
// would be reported as leaked whenever it looks during a run.
#if defined(__SANITIZE_ADDRESS__)
#define DREL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DREL_LEAK_CHECKED 1
#endif
#endif
#ifdef DREL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

void* allocate_zeroed_pages(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef DREL_LEAK_CHECKED
  __lsan_register_root_region(p, bytes);
#endif
  return p;
}

void free_zeroed_pages(void* block, size_t bytes) {
  if (!block) return;
#ifdef DREL_LEAK_CHECKED
  __lsan_unregister_root_region(block, bytes);
#endif
  munmap(block, bytes);
}

}  // namespace platform

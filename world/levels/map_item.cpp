// The blocks the pile records are carved from.
#include "world/levels/map_item.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DREL_POISON_FREED_RECORDS 1
#endif
#endif
#if !defined(DREL_POISON_FREED_RECORDS) && defined(__SANITIZE_ADDRESS__)
#define DREL_POISON_FREED_RECORDS 1
#endif
#ifdef DREL_POISON_FREED_RECORDS
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::size_t RECORDS_PER_BLOCK = 512;

union Slot {
  Slot* next_free;
  alignas(MapItem) unsigned char bytes[sizeof(MapItem)];
};

// The free records, and the blocks, which live as long as the program: a record may be
// freed at its very end (a level freed by a static destructor).
struct RecordPool {
  std::mutex lock;
  Slot* free_list = nullptr;
  std::vector<std::unique_ptr<Slot[]>> blocks;
};

RecordPool& pool() {
  static RecordPool* kept = new RecordPool;
  return *kept;
}

// A freed record reads as a fault under the address sanitizer until it is taken again.
void mark_free(Slot* s) {
#ifdef DREL_POISON_FREED_RECORDS
  ASAN_POISON_MEMORY_REGION(s, sizeof(Slot));
#else
  (void)s;
#endif
}
void mark_taken(Slot* s) {
#ifdef DREL_POISON_FREED_RECORDS
  ASAN_UNPOISON_MEMORY_REGION(s, sizeof(Slot));
#else
  (void)s;
#endif
}

}  // namespace

void* MapItem::operator new(std::size_t size) {
  if (size != sizeof(MapItem)) return ::operator new(size);
  RecordPool& p = pool();
  const std::lock_guard<std::mutex> guard(p.lock);
  if (!p.free_list) {
    p.blocks.push_back(std::make_unique<Slot[]>(RECORDS_PER_BLOCK));
    Slot* block = p.blocks.back().get();
    for (std::size_t i = RECORDS_PER_BLOCK; i-- > 0;) {
      block[i].next_free = p.free_list;
      p.free_list = &block[i];
      mark_free(&block[i]);
    }
  }
  Slot* s = p.free_list;
  mark_taken(s);
  p.free_list = s->next_free;
  return s;
}

void MapItem::operator delete(void* record, std::size_t size) noexcept {
  if (!record) return;
  if (size != sizeof(MapItem)) return ::operator delete(record);
  RecordPool& p = pool();
  const std::lock_guard<std::mutex> guard(p.lock);
  auto* s = static_cast<Slot*>(record);
  s->next_free = p.free_list;
  p.free_list = s;
  mark_free(s);
}

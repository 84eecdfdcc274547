#include "common/id_pool.h"

IdPool player_ids(0, MAX_PLAYERS);
IdPool sentient_ids(FIRST_SENTIENT_ID, SENTIENT_ID_END);

IdPool::IdPool(int lo_, int hi_) : used(hi_ > lo_ ? hi_ - lo_ : 0, 0), hi(hi_), lo(lo_), next(lo_) {}

bool IdPool::is_used(int id) const { return id < lo || id >= hi || used[id - lo] == 1; }

bool IdPool::is_free(int id) const { return !is_used(id); }

void IdPool::mark_used(int id) {
  if (id >= lo && id < hi) used[id - lo] = 1;
}

void IdPool::release(int id) {
  if (id < lo || id >= hi) return;
  used[id - lo] = 2;
  next = id;
}

int IdPool::allocate(bool peek) {
  // The search restarts at the bottom as soon as it reaches the last id, so the
  // top id is handed out only when every lower one is taken.
  if (next >= hi - 1) next = lo;
  int size = hi - lo;
  if (size <= 0) return -1;
  int candidate = next;
  for (int tried = 0; tried < size; ++tried) {
    if (!is_used(candidate)) {
      if (!peek) {
        mark_used(candidate);
        next = candidate + 1;
      }
      return candidate;
    }
    if (++candidate >= hi) candidate = lo;
  }
  return -1;
}

#pragma once
// Pools of creature identifiers. Players are named by their connection slot and every
// other creature by a number from 100 up; the ranges never overlap, so one number
// names one creature. The server holds two pools; the client uses the numbers it is sent.
#include <cstdint>
#include <vector>

// Creature ids, as the server gives them out and the wire carries them: 0..4 are the
// player slots (one per connection), 100..29999 every other creature (monsters, merchants,
// pets); 5..99 are never given out.
constexpr int MAX_PLAYERS = 5;
constexpr int LAST_PLAYER_SLOT = MAX_PLAYERS - 1;
constexpr int FIRST_SENTIENT_ID = 100;
constexpr int SENTIENT_ID_END = 30000;

class IdPool {
 public:
  IdPool(int lo, int hi);

  // True when id lies outside [lo, hi) or is in use.
  bool is_used(int id) const;
  // True when id lies inside [lo, hi) and is not in use.
  bool is_free(int id) const;
  // Ids outside the range are ignored by both.
  void mark_used(int id);
  // Frees id and makes it the first candidate of the next search, so freed ids are reused first.
  void release(int id);
  // A free id, or -1 when none is left; unless `peek`, it is taken.
  int allocate(bool peek);

  // One mark per id of the range: 0 never used, 1 in use, 2 released.
  std::vector<uint8_t> used;
  int hi;
  int lo;
  int next;
};

extern IdPool player_ids;    // [0, MAX_PLAYERS): connection and player slots
extern IdPool sentient_ids;  // [FIRST_SENTIENT_ID, SENTIENT_ID_END): every other creature

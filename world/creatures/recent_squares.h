#pragma once
// Squares a creature used lately, newest first, each stamped with the game time it was
// added at. Monsters remember where they stepped so that they do not walk in circles;
// players and levels keep the same kind of list for their own searches.
#include <deque>

class RecentSquares {
 public:
  // Nothing when the square is already listed; else it goes in front, stamped now.
  void add(int x, int y);
  bool contains(int x, int y) const;
  // Forgets the newest entries while they are five minutes old or older. It stops at the
  // first younger one, so older entries behind it stay until that one goes.
  void expire();
  void pop_front();  // the newest
  void pop_back();   // the oldest
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  int size() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    short x;
    short y;
    int stamp;
  };
  std::deque<Entry> entries_;
};

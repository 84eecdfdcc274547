#pragma once
// One per-cell layer of a server level: 250 x 250 entries in one block, whatever the size
// of the level, so that a cell is one index and a level can change its size without moving
// anything. Rows are consecutive (y * 250 + x), so the scans that go row by row (saving
// the level's files, searching for a feature) read memory in order.
//
// The block is fresh zeroed pages, so a level only pays resident memory for the pages of
// the grid it writes to. An entry of all zero bits is therefore the empty entry, and only
// trivially copyable entries are allowed.
#include <cstddef>
#include <new>
#include <type_traits>

#include "platform/zeroed_pages.h"
#include "world/levels/cmap.h"

template <typename T>
class CellGrid {
  static_assert(std::is_trivially_copyable_v<T>, "a cell grid holds plain values");

 public:
  static constexpr size_t CELLS = static_cast<size_t>(MAX_MAP_SIZE) * MAX_MAP_SIZE;
  static constexpr size_t BYTES = CELLS * sizeof(T);

  CellGrid() : cells_(static_cast<T*>(platform::allocate_zeroed_pages(BYTES))) {
    if (!cells_) throw std::bad_alloc();
  }
  ~CellGrid() { platform::free_zeroed_pages(cells_, BYTES); }
  CellGrid(const CellGrid&) = delete;
  CellGrid& operator=(const CellGrid&) = delete;

  // The caller has checked 0 <= x, y < 250.
  T& at(int x, int y) { return cells_[static_cast<size_t>(y) * MAX_MAP_SIZE + static_cast<size_t>(x)]; }
  const T& at(int x, int y) const {
    return cells_[static_cast<size_t>(y) * MAX_MAP_SIZE + static_cast<size_t>(x)];
  }

 private:
  T* cells_;
};

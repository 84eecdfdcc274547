#pragma once
// Counts the program's C++ allocations while a counter object lives (operator new is
// replaced for the whole test program; it only counts, then allocates as usual).
#include <cstddef>

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  size_t count() const;
};

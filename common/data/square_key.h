#pragma once
// A square of the world (x, y and level) as the key of a hash table: the things that stand
// on squares and are asked for square by square (plants, kegs) index themselves by it.
#include <cstddef>
#include <cstdint>

struct SquareKey {
  int x, y, level;
  bool operator==(const SquareKey&) const = default;
};

struct SquareKeyHash {
  std::size_t operator()(const SquareKey& s) const {
    uint64_t h = static_cast<uint32_t>(s.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(s.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(s.level);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

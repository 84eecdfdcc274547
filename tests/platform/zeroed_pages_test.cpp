// Zero-filled blocks of fresh pages.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/zeroed_pages.h"

namespace {

TEST(ZeroedPages, ABlockReadsZeroAndTakesWrites) {
  constexpr size_t kBytes = 3 * 4096 + 100;  // not a whole number of pages
  auto* block = static_cast<uint8_t*>(platform::allocate_zeroed_pages(kBytes));
  ASSERT_NE(nullptr, block);
  size_t nonzero = 0;
  for (size_t i = 0; i < kBytes; ++i) nonzero += block[i] != 0;
  EXPECT_EQ(0u, nonzero);
  block[0] = 1;
  block[kBytes - 1] = 2;
  EXPECT_EQ(2, block[kBytes - 1]);
  platform::free_zeroed_pages(block, kBytes);
  platform::free_zeroed_pages(nullptr, kBytes);
}

}  // namespace

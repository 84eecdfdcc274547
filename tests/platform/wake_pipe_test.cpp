// The pipe that wakes a resting pass: a notify makes it readable, a drain empties it, and
// notifies past what the pipe holds neither block nor get lost as a wake.
#include "platform/wake_pipe.h"

#include <gtest/gtest.h>

namespace {

TEST(WakePipe, ANotifyWakesTheRestAndADrainEmptiesIt) {
  platform::WakePipe wake;
  EXPECT_EQ(-1, wake.fd());
  wake.notify();  // before it is open: nothing
  ASSERT_TRUE(wake.open());
  ASSERT_GE(wake.fd(), 0);
  EXPECT_FALSE(platform::wait_readable_any({wake.fd()}, 0));

  wake.notify();
  wake.notify();
  EXPECT_TRUE(platform::wait_readable_any({-1, wake.fd()}, 0)) << "a negative descriptor is passed over";
  wake.drain();
  EXPECT_FALSE(platform::wait_readable_any({wake.fd()}, 0));

  for (int i = 0; i < 200000; ++i) wake.notify();  // far more than a pipe holds
  EXPECT_TRUE(platform::wait_readable_any({wake.fd()}, 0));
  wake.drain();
  EXPECT_FALSE(platform::wait_readable_any({wake.fd()}, 0));
}

}  // namespace

#pragma once
// How late the kernel may end the sleeps of a thread (its timer slack). Threads inherit the
// slack of the thread that starts them, which is how a slack reaches a thread that a library
// starts and we do not hold.
#include <cstdint>

namespace platform {

// While it lives, the calling thread's timer slack is `slack_ns`, and so is that of every
// thread it starts meanwhile; its own slack is as before once it ends.
class TimerSlackForNewThreads {
 public:
  explicit TimerSlackForNewThreads(int64_t slack_ns);
  ~TimerSlackForNewThreads();
  TimerSlackForNewThreads(const TimerSlackForNewThreads&) = delete;
  TimerSlackForNewThreads& operator=(const TimerSlackForNewThreads&) = delete;

 private:
  int64_t before_ns_;
};

// The calling thread's timer slack in nanoseconds.
int64_t timer_slack_ns();

}  // namespace platform

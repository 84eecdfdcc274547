/*
 * Reads and sets the calling thread's slack through prctl; the guard must end on the thread that
 * made it.
 */
#include "platform/timer_slack.h"

#include <sys/prctl.h>

namespace platform {

int64_t timer_slack_ns() { return prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0); }

TimerSlackForNewThreads::TimerSlackForNewThreads(int64_t slack_ns) : before_ns_(timer_slack_ns()) {
  // A 0 would make prctl restore the default slack, so it is not passed on.
  if (slack_ns > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack_ns), 0, 0, 0);
}

TimerSlackForNewThreads::~TimerSlackForNewThreads() {
  if (before_ns_ > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(before_ns_), 0, 0, 0);
}

}  // namespace platform

#include "platform/signal_free_thread.h"

#include <pthread.h>
#include <signal.h>

#include <utility>

namespace platform {

std::thread start_signal_free_thread(std::function<void()> body) {
  // A new thread starts with the mask of the one that makes it.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace platform

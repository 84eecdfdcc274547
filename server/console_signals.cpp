/*
 * Splits stopping into two steps: the handler only raises a flag, and take_console_signal later
 * turns it into a log line and quit_flag, because logging is not async-signal-safe.
 */
#include "server/console_signals.h"

#include <csignal>

#include "common/log.h"
#include "services/server_state.h"

namespace {

// Every stop signal is reported under this one number, as the console close was.
constexpr int CONSOLE_STOP = 999;
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void note_stop_signal(int) { stop_requested = 1; }

void set_handler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restartable system calls, such as a blocking read, resume after the handler instead of failing
  // with EINTR.
  action.sa_flags = SA_RESTART;
  for (int sig : STOP_SIGNALS) sigaction(sig, &action, nullptr);
}

}  // namespace

void myexit(int signal_number) {
  TraceScope ts("myexit");
  writelog("Signal %d trapped - exiting.\n", signal_number);
  quit_flag = 1;
}

void install_console_handler() { set_handler(note_stop_signal); }

void remove_console_handler() {
  set_handler(SIG_DFL);
  stop_requested = 0;
}

void take_console_signal() {
  if (!stop_requested) return;
  // Signals that arrived since the last call share one flag, so they cause a single myexit.
  stop_requested = 0;
  myexit(CONSOLE_STOP);
}

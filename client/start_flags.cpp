#include "client/start_flags.h"

#include <pthread.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>

#include "client/program_state.h"
#include "client/ui.h"
#include "common/net/socket.h"

bool in_game = false;
bool level_ready = false;
bool data_ready = false;
bool inventory_synced = false;
bool bank_synced = false;
bool quit_flag = false;
bool exit_flag = false;
bool close_allowed = false;

namespace {
// The one value the display's thread writes: the socket and the message box stay with
// the main thread.
std::atomic<bool> close_pressed{false};

volatile sig_atomic_t stop_signalled = 0;
bool stop_taken = false;  // the signal has been acted on
bool stop_held = false;   // between hold_stop_signal and install_stop_signal

// Besides the note, the connection stops reading: a receive the main thread waits in (the
// login, a transfer, the sync) then ends at once instead of at its timeout, while what the
// client still sends on its way out ("q") goes. Both calls are safe in a signal handler.
extern "C" void note_stop_signal(int) {
  stop_signalled = 1;
  const int fd = net.sock.empty() ? -1 : net.sock[0];
  if (fd >= 0) shutdown(fd, SHUT_RD);
}

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT};

sigset_t stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : STOP_SIGNALS) sigaddset(&signals, signal);
  return signals;
}

// A stop signal that came while the signals are held waits, pending, for their handler.
bool held_stop_signal_waiting() {
  sigset_t waiting;
  if (!stop_held || sigpending(&waiting) != 0) return false;
  for (const int signal : STOP_SIGNALS)
    if (sigismember(&waiting, signal) == 1) return true;
  return false;
}

}  // namespace

void note_close_button() { close_pressed.store(true); }

void hold_stop_signal() {
  const sigset_t signals = stop_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  stop_held = true;
}

void install_stop_signal() {
  stop_signalled = 0;
  stop_taken = false;
  struct sigaction action {};
  action.sa_handler = note_stop_signal;
  sigemptyset(&action.sa_mask);
  for (const int signal : STOP_SIGNALS) sigaction(signal, &action, nullptr);
  const sigset_t signals = stop_signals();
  stop_held = false;
  pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

bool stop_requested() { return stop_signalled != 0; }

bool stop_pending() {
  return stop_signalled != 0 || exit_flag || (close_allowed && close_pressed.load()) || held_stop_signal_waiting();
}

bool poll_close_button() {
  // The signal is acted on once; the flags it set stay set until the program has ended.
  const bool stop = stop_signalled != 0 && !stop_taken;
  if (stop_signalled != 0) quit_flag = exit_flag = true;
  if (!close_pressed.exchange(false) && !stop) return false;
  if (!close_allowed && !stop) return false;
  stop_taken = stop_taken || stop;
  quit_flag = true;
  exit_flag = true;
  if (intro_state == INTRO_CONNECTED) {
    net.sckSend("q");
    display().msg("Quit and exit!");
  }
  return true;
}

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

// Besides the note, the connection stops reading: a receive the main thread waits in (the
// login, a transfer, the sync) then ends at once instead of at its timeout, while what the
// client still sends on its way out ("q") goes. Both calls are safe in a signal handler.
extern "C" void note_stop_signal(int) {
  stop_signalled = 1;
  const int fd = net.sock.empty() ? -1 : net.sock[0];
  if (fd >= 0) shutdown(fd, SHUT_RD);
}

}  // namespace

void note_close_button() { close_pressed.store(true); }

void hold_stop_signal() {
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &term, nullptr);
}

void install_stop_signal() {
  stop_signalled = 0;
  stop_taken = false;
  struct sigaction action {};
  action.sa_handler = note_stop_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
}

bool stop_requested() { return stop_signalled != 0; }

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

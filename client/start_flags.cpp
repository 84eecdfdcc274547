#include "client/start_flags.h"

#include <atomic>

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
}  // namespace

void note_close_button() { close_pressed.store(true); }

bool poll_close_button() {
  if (!close_pressed.exchange(false)) return false;
  if (!close_allowed) return false;
  quit_flag = true;
  exit_flag = true;
  if (intro_state == INTRO_CONNECTED) {
    net.sckSend("q");
    display().msg("Quit and exit!");
  }
  return true;
}

/*
 * Plays the server's side of a single client connection for a test. The constructor opens the
 * listener, accept() puts the client into slot 0, and the send and receive methods then work on
 * that slot, so accept() has to come first. Waits are cut into short slices against a steady-clock
 * deadline, so a silent client ends them with false. A hang-up seen by receive() sets the flag
 * that the next accept() clears.
 */
#include "tests/client/scripted_peer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <stdexcept>

#include "platform/sockets.h"

namespace {

// The test's own clock: a test may stop the program's clock.
int64_t real_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ScriptedPeer::ScriptedPeer() {
  // Port 0 leaves the choice to the system, so the real number is asked for afterwards.
  if (sock_.sckListen(0, 1) != 0) throw std::runtime_error("the scripted peer cannot listen");
  port_ = sock_.listening_port();
}

bool ScriptedPeer::accept(int timeout_ms) {
  const int64_t deadline = real_ms() + timeout_ms;
  std::string ip;
  while (sock_.getconnection(0, ip) != 0) {
    if (real_ms() >= deadline) return false;
    platform::wait_readable(sock_.listen_sock, 10);
  }
  closed_ = false;
  return true;
}

void ScriptedPeer::send_ack() { sock_.sndAck(0); }

void ScriptedPeer::send(const std::string& line) { sock_.sckActuallySend(0, line, false); }

void ScriptedPeer::send_raw(const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = platform::send_bytes(sock_.sock[0], bytes.data() + at, bytes.size() - at);
    // A partial send moves `at` on and the next round sends the rest; an error other than a full
    // buffer gives up without telling the caller.
    if (n <= 0 && !platform::would_block(errno)) return;
    if (n > 0) at += static_cast<size_t>(n);
  }
}

bool ScriptedPeer::receive(std::string& line, int timeout_ms) {
  const int64_t deadline = real_ms() + timeout_ms;
  for (;;) {
    const int r = sock_.get_message(0, line);
    if (r == 1) return true;
    // Only results below -1 count as a hang-up; 0 and -1 go on waiting until the deadline.
    if (r < -1) {
      closed_ = true;
      return false;
    }
    const int64_t left = deadline - real_ms();
    if (left <= 0 || sock_.sock[0] < 0) return false;
    platform::wait_readable(sock_.sock[0], static_cast<int>(left < 20 ? left : 20));
  }
}

bool ScriptedPeer::receive_until(const std::string& wanted, int timeout_ms) {
  std::string line;
  const int64_t deadline = real_ms() + timeout_ms;
  // At least 1 ms is passed on, so lines that have already arrived are still read once the
  // deadline is reached. Lines that differ from `wanted` are dropped.
  while (receive(line, static_cast<int>(std::max<int64_t>(deadline - real_ms(), 1))))
    if (line == wanted) return true;
  return false;
}

void ScriptedPeer::close() { sock_.close_connection(0); }

void send_player_state(ScriptedPeer& peer, const PlayerStateLines& lines) {
  // Copies, so that the sixty default entries can be filled in without touching the caller's
  // lines.
  std::string binds = lines.item_binds, spells = lines.spell_binds;
  if (binds.empty())
    for (int i = 0; i < 60; ++i) binds += "0 ";
  if (spells.empty())
    for (int i = 0; i < 60; ++i) spells += "-1 ";
  for (const std::string* l : std::initializer_list<const std::string*>{&lines.init, &lines.stats, &lines.sight, &lines.settings, &lines.arms, &lines.skills,
                               &lines.skill_bonuses, &binds, &spells, &lines.known_spells})
    peer.send(*l);
}

/*
 * Feeds a client from a queue of steps, each a key or an action with an optional condition. poll()
 * completes at most one step per call: a key goes to buffer_, where readkey() fetches it, and an
 * action runs at once. If the script runs out or stalls, give_up() fails the test once and
 * supplies KEY_Q whenever the buffer is empty.
 */
#include "tests/client/scripted_input.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int64_t STALL_LIMIT_MS = 30000;

int64_t real_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void ScriptedInput::key(int k, Condition when) { steps_.push_back(Step{std::move(when), k, nullptr}); }

void ScriptedInput::key_with(int k, int flags, Condition when) {
  steps_.push_back(Step{std::move(when), k, nullptr, flags});
}

void ScriptedInput::action(std::function<void()> run, Condition when) {
  steps_.push_back(Step{std::move(when), 0, std::move(run)});
}

void ScriptedInput::give_up(const char* why) {
  if (!exhausted_reported_) {
    ADD_FAILURE() << why;
    exhausted_reported_ = true;
    if (on_exhausted) on_exhausted();
  }
  if (buffer_.empty()) buffer_.push_back({KEY_Q, -1});
}

void ScriptedInput::poll() {
  if (steps_.empty()) {
    if (++idle_polls_ >= patience_polls && buffer_.empty())
      give_up("the client still waits for input after the script ran out");
    return;
  }
  idle_polls_ = 0;
  Step& next = steps_.front();
  if (next.when && !next.when()) {
    const int64_t now = real_ms();
    if (stalled_since_ms_ < 0) stalled_since_ms_ = now;
    if (now - stalled_since_ms_ > STALL_LIMIT_MS) {
      steps_.clear();
      give_up("the script's next step waited half a minute for its condition");
    }
    return;
  }
  stalled_since_ms_ = -1;
  if (next.key != 0) {
    // The step stays queued until the earlier key is read, and its condition is tested again on
    // the next poll.
    if (!buffer_.empty()) return;
    buffer_.push_back({next.key, next.flags});
    steps_.pop_front();
    return;
  }
  // Moved out before pop_front() destroys the step, and popped before running so that the action
  // can queue further steps.
  std::function<void()> run = std::move(next.run);
  steps_.pop_front();
  run();
}

int ScriptedInput::readkey() {
  if (buffer_.empty()) return 0;
  const Pressed k = buffer_.front();
  buffer_.pop_front();
  last_flags_ = k.flags;
  return k.key;
}

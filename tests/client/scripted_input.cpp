#include "tests/client/scripted_input.h"

#include <gtest/gtest.h>

void ScriptedInput::key(int k, Condition when) { steps_.push_back(Step{std::move(when), k, nullptr}); }

void ScriptedInput::action(std::function<void()> run, Condition when) {
  steps_.push_back(Step{std::move(when), 0, std::move(run)});
}

void ScriptedInput::poll() {
  if (steps_.empty()) {
    if (++idle_polls_ < patience_polls || !buffer_.empty()) return;
    if (!exhausted_reported_) {
      ADD_FAILURE() << "the client still waits for input after the script ran out";
      exhausted_reported_ = true;
      if (on_exhausted) on_exhausted();
    }
    buffer_.push_back(KEY_Q);
    return;
  }
  idle_polls_ = 0;
  Step& next = steps_.front();
  if (next.when && !next.when()) return;
  if (next.key != 0) {
    if (!buffer_.empty()) return;
    buffer_.push_back(next.key);
    steps_.pop_front();
    return;
  }
  std::function<void()> run = std::move(next.run);
  steps_.pop_front();
  run();
}

int ScriptedInput::readkey() {
  if (buffer_.empty()) return 0;
  const int k = buffer_.front();
  buffer_.pop_front();
  return k;
}

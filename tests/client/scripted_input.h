#pragma once
// Keyboard and mouse for the client's tests: a script of steps, each a key to press or an
// action to run, optionally waiting for a condition. Every poll of the keyboard takes the
// next step whose condition holds (a key only once the previous one was read), so keys
// arrive one at a time in order wherever the client reads them, and an action runs in
// the client's own thread at a known point (press the close button, stop the server).
// A script that runs out while the client still waits for a key, or whose next step's
// condition has not held for half a minute, records a test failure and then answers 'q'
// so the client unwinds instead of hanging.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "client/input_devices.h"

class ScriptedInput : public Keyboard, public Mouse {
 public:
  // Keys as the library reports them: the scancode times 256 plus the character.
  static constexpr int KEY_Q = (17 << 8) | 'q';
  static constexpr int KEY_SHIFT_Q = (17 << 8) | 'Q';
  static constexpr int KEY_ESC = (scan::ESC << 8) | 27;
  static constexpr int KEY_SPACE = (75 << 8) | ' ';

  using Condition = std::function<bool()>;
  void key(int k, Condition when = nullptr);
  // A key whose press held the modifiers `flags` (SHIFT_FLAG, CTRL_FLAG, ALT_FLAG), in
  // both forms, whatever is held when it is read; a key of key() brings those held then.
  void key_with(int k, int flags, Condition when = nullptr);
  void action(std::function<void()> run, Condition when = nullptr);
  bool script_done() const { return steps_.empty(); }
  // Polls after the script ran out before it counts as exhausted; then on_exhausted runs
  // once (a fixture presses the close button there).
  int patience_polls = 5000;
  std::function<void()> on_exhausted;

  // Keys held (by scancode) and the library's modifier flags, as the test sets them.
  bool held[scan::MAX + 1] = {};
  int modifier_flags = 0;
  void hold(int scancode) { held[scancode] = true; }
  void release(int scancode) { held[scancode] = false; }
  bool key_down(int scancode) override { return scancode >= 0 && scancode <= scan::MAX && held[scancode]; }
  int shift_flags() override { return modifier_flags; }
  KeyModifiers last_key_modifiers() override { return last_flags_ < 0 ? modifiers_now() : KeyModifiers{last_flags_, last_flags_}; }
  // The modifiers held at the press of a held key, as the test sets them (none unless set).
  int press_flags[scan::MAX + 1] = {};
  void press_with(int scancode, int flags) {
    hold(scancode);
    press_flags[scancode] = flags;
  }
  KeyModifiers press_modifiers(int scancode) override {
    const int f = scancode >= 0 && scancode <= scan::MAX ? press_flags[scancode] : 0;
    return KeyModifiers{f, f};
  }

  // Mouse state the test sets.
  int button_bits = 0;
  int wheel_position = 0;
  int mickey_x = 0, mickey_y = 0;
  int pointer_x = 0, pointer_y = 0;

  void poll() override;
  bool keypressed() override { return !buffer_.empty(); }
  int readkey() override;
  void clear_buffer() override { buffer_.clear(); }
  void prepare_for_play() override { prepared_for_play = true; }
  bool prepared_for_play = false;

  int buttons() override { return button_bits; }
  void mickeys(int& dx, int& dy) override {
    dx = mickey_x;
    dy = mickey_y;
  }
  int x() override { return pointer_x; }
  int y() override { return pointer_y; }
  int wheel() override { return wheel_position; }

 private:
  struct Step {
    Condition when;
    int key = 0;  // 0: an action
    std::function<void()> run;
    int flags = -1;  // the key's modifiers; -1: those held when it is read
  };
  struct Pressed {
    int key, flags;
  };
  std::deque<Step> steps_;
  std::deque<Pressed> buffer_;
  int last_flags_ = -1;
  void give_up(const char* why);
  int idle_polls_ = 0;
  int64_t stalled_since_ms_ = -1;  // real time; the program's clock may be stopped
  bool exhausted_reported_ = false;
};

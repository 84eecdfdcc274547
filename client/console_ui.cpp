/*
 * Prints messages to standard output and supplies a keyboard and mouse that report no input. The
 * three accessors each hand out one static object, so callers share it and the display's map
 * memory lasts between calls.
 */
#include "client/console_ui.h"

#include <cstdio>

void ConsoleDisplay::message_box(const std::string& text) { std::printf("%s\n", text.c_str()); }

void ConsoleDisplay::msg_text(const std::string& text) {
  // A colour byte is no character to show.
  const size_t skip = !text.empty() && static_cast<unsigned char>(text[0]) < 32 ? 1 : 0;
  std::printf("%s\n", text.c_str() + skip);
  // Flushed so that a message appears at once even when output goes to a pipe or file.
  std::fflush(stdout);
}

namespace {

class IdleKeyboard : public Keyboard {
 public:
  void poll() override {}
  bool keypressed() override { return false; }
  int readkey() override { return 0; }
  void clear_buffer() override {}
  void prepare_for_play() override {}
};

class StillMouse : public Mouse {
 public:
  int buttons() override { return 0; }
  void mickeys(int& dx, int& dy) override { dx = dy = 0; }
  int x() override { return 0; }
  int y() override { return 0; }
};

}  // namespace

DisplayOps& console_display() {
  static ConsoleDisplay d;
  return d;
}

Keyboard& idle_keyboard() {
  static IdleKeyboard k;
  return k;
}

Mouse& still_mouse() {
  static StillMouse m;
  return m;
}

#pragma once
// An X server of the test's own: Xvfb at 1024x768x24 on a free display number, with
// DISPLAY set for this process while it runs, and the root window read back.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Xvfb {
 public:
  Xvfb();  // fails the test when no server comes up
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& name() const { return name_; }
  // The root window's pixels of a rectangle as 0xRRGGBB, row by row; empty on failure.
  std::vector<uint32_t> read_root(int x, int y, int w, int h) const;
  // Where a window's top-left corner lies on the root window.
  bool window_origin(unsigned long window, int& x, int& y) const;
  // The close button of every window that offers one, pressed as a window manager passes
  // the press on (the WM_DELETE_WINDOW message); true when some window got it.
  bool press_close_buttons() const;
  // Input as a user makes it: the X server's test extension, driven by xdotool with these
  // arguments (e.g. {"keydown", "Down"}); true when xdotool ran and succeeded.
  bool xdotool(const std::vector<std::string>& args) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::optional<std::string> old_display_;
};

#pragma once
// What the display asks of the desktop, each through one function a test can replace: the
// desktop's size and colour depth, and the system message box (which waits for a click or
// a stop).
#include <functional>
#include <string>

struct DesktopMode {
  int width = 0, height = 0;  // 0: not known
  int depth = 0;              // bits per pixel; 0: not known
};

// The graphics library's answer unless a reader is set.
extern std::function<DesktopMode()> desktop_reader;
DesktopMode desktop_mode();

// The system message box unless a writer is set: the graphics library's box program,
// which the box closes without its click once the program is to end (a stop signal, the
// close button), so that a stop is obeyed while it shows.
extern std::function<void(const std::string&)> message_box_writer;
void show_message_box(const std::string& text);

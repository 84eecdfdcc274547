#pragma once
// What the display asks of the desktop, each through one function a test can replace: the
// desktop's size and colour depth, and the system message box (which waits for a click).
#include <functional>
#include <string>

struct DesktopMode {
  int width = 0, height = 0;  // 0: not known
  int depth = 0;              // bits per pixel; 0: not known
};

// The graphics library's answer unless a reader is set.
extern std::function<DesktopMode()> desktop_reader;
DesktopMode desktop_mode();

// The graphics library's message box unless a writer is set.
extern std::function<void(const std::string&)> message_box_writer;
void show_message_box(const std::string& text);

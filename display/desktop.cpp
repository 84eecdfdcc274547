#include "display/desktop.h"

#include "display/allegro_api.h"

std::function<DesktopMode()> desktop_reader;
std::function<void(const std::string&)> message_box_writer;

DesktopMode desktop_mode() {
  if (desktop_reader) return desktop_reader();
  DesktopMode mode;
  if (!system_driver) return mode;  // the library is not running: nothing is known
  int w = 0, h = 0;
  if (get_desktop_resolution(&w, &h) == 0 && w > 0 && h > 0) {
    mode.width = w;
    mode.height = h;
  }
  mode.depth = desktop_color_depth();
  return mode;
}

void show_message_box(const std::string& text) {
  if (message_box_writer) {
    message_box_writer(text);
    return;
  }
  // The library's box reads a format: the text goes in as an argument.
  allegro_message("%s", text.c_str());
}

#include "display/desktop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "client/start_flags.h"
#include "display/allegro_api.h"
#include "platform/clock.h"
#include "platform/process_spawn.h"

std::function<DesktopMode()> desktop_reader;
std::function<void(const std::string&)> message_box_writer;

namespace {

// Between two looks at whether the program is to end while a box shows.
constexpr int BOX_LOOK_MS = 100;

// The box program the graphics library runs on X, found where the search path says; "" when
// there is none.
std::string box_program() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path && *path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    const std::string program = (end > at ? dirs.substr(at, end - at) : std::string(".")) + "/xmessage";
    if (access(program.c_str(), X_OK) == 0) return program;
    at = end + 1;
  }
  return "";
}

// The text where there is no box to show it in, as the library does then.
void print_text(const std::string& text) { std::fprintf(stdout, "%s\n", text.c_str()); }

}  // namespace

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
  // Without the library's window system, the library prints the text (the box reads a
  // format: the text goes in as an argument).
  if (!system_driver || system_driver->id != SYSTEM_XWINDOWS) {
    allegro_message("%s", text.c_str());
    return;
  }
  // On X the library's box is a program it waits for whatever comes: this one is the
  // same program, closed when the program is to end (a stop signal, the close button once
  // it acts), and never outliving it. The line end keeps a text beginning with '-' from
  // reading as an option.
  const std::string program = box_program();
  const pid_t box = program.empty() || stop_pending()
                        ? -1
                        : platform::spawn_detached(program, {"-buttons", "OK:101", "-default", "OK", "-center", text + "\n"});
  if (box < 0) {
    print_text(text);
    return;
  }
  while (!platform::reap_child(box, false)) {
    if (stop_pending()) {
      platform::ask_child_to_stop(box);
      platform::reap_child(box, true);
      return;
    }
    platform::sleep_ms(BOX_LOOK_MS);
  }
}

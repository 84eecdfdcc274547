#include "tests/display/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/process_spawn.h"

namespace {

// Opens the server, or null while it is not up yet.
Display* open_server(const std::string& name) { return XOpenDisplay(name.c_str()); }

// Whether the server holding display number n is the one started as `pid`: two tests that
// pick the same free number at once both reach the one server that won it, and the loser
// must not take it for its own (it vanishes when the winner's test ends). The server writes
// its process id into its lock file.
bool holds_display(pid_t pid, int n) {
  std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
  long owner = -1;
  return static_cast<bool>(lock >> owner) && owner == pid;
}

}  // namespace

Xvfb::Xvfb() {
  if (const char* d = std::getenv("DISPLAY")) old_display_ = d;
  // Display numbers from one chosen by the process id, so that tests running side by
  // side rarely try the same one; a number whose lock or socket exists is taken.
  const int first = 100 + static_cast<int>(getpid() % 400);
  for (int attempt = 0; attempt < 20 && pid_ < 0; ++attempt) {
    const int n = first + attempt;
    if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
        std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
      continue;
    const std::string name = ":" + std::to_string(n);
    // Without -noreset the server starts itself anew when its last client leaves (the
    // check below is its first client), and a connection made during that reset fails.
    const pid_t pid =
        platform::spawn_detached(DREL_XVFB, {name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    if (pid < 0) continue;
    // Up within ten seconds, or that number was taken meanwhile: try the next.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool up = false;
    while (std::chrono::steady_clock::now() < deadline) {
      if (platform::reap_child(pid, false)) break;
      if (Display* x = open_server(name)) {
        XCloseDisplay(x);
        up = holds_display(pid, n);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!up) {
      kill(pid, SIGTERM);
      platform::reap_child(pid, true);
      continue;
    }
    pid_ = pid;
    name_ = name;
  }
  if (pid_ < 0) {
    ADD_FAILURE() << "no Xvfb could be started";
    return;
  }
  setenv("DISPLAY", name_.c_str(), 1);
}

Xvfb::~Xvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    platform::reap_child(pid_, true);
  }
  if (old_display_)
    setenv("DISPLAY", old_display_->c_str(), 1);
  else
    unsetenv("DISPLAY");
}

std::vector<uint32_t> Xvfb::read_root(int x, int y, int w, int h) const {
  std::vector<uint32_t> pixels;
  Display* server = open_server(name_);
  if (!server) return pixels;
  XImage* image = XGetImage(server, DefaultRootWindow(server), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (image) {
    pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) {
        const unsigned long p = XGetPixel(image, col, row);
        const auto channel = [p](unsigned long mask) {
          if (mask == 0) return 0u;
          int shift = 0;
          while (!(mask >> shift & 1)) ++shift;
          return static_cast<unsigned>((p & mask) >> shift);
        };
        pixels.push_back(channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask));
      }
    XDestroyImage(image);
  }
  XCloseDisplay(server);
  return pixels;
}

bool Xvfb::window_origin(unsigned long window, int& x, int& y) const {
  Display* server = open_server(name_);
  if (!server) return false;
  Window child;
  const bool ok = XTranslateCoordinates(server, window, DefaultRootWindow(server), 0, 0, &x, &y, &child) != 0;
  XCloseDisplay(server);
  return ok;
}

bool Xvfb::press_close_buttons() const {
  Display* server = open_server(name_);
  if (!server) return false;
  const Atom protocols = XInternAtom(server, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(server, "WM_DELETE_WINDOW", False);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  bool pressed = false;
  if (XQueryTree(server, DefaultRootWindow(server), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      Atom* offered = nullptr;
      int n = 0;
      if (XGetWMProtocols(server, children[i], &offered, &n) == 0) continue;
      const bool closes = std::find(offered, offered + n, delete_window) != offered + n;
      XFree(offered);
      if (!closes) continue;
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = children[i];
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(delete_window);
      e.xclient.data.l[1] = CurrentTime;
      pressed = XSendEvent(server, children[i], False, NoEventMask, &e) != 0 || pressed;
    }
    if (children) XFree(children);
  }
  XSync(server, False);
  XCloseDisplay(server);
  return pressed;
}

bool Xvfb::xdotool(const std::vector<std::string>& args) const {
  const pid_t pid = platform::spawn_detached(DREL_XDOTOOL, args);
  if (pid < 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/*
 * Runs the '#' lines a player types: the line is split at its first space into a command and its
 * arguments, and the matching action is carried out through the display. A resize updates the
 * display first, then the globals, then the saved settings. Lines shorter than two characters or
 * without '#' are ignored silently.
 */
#include "client/client_commands.h"

#include <charconv>

#include "client/client_settings.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/log.h"

namespace {

constexpr int LEAST_WIDTH = 800, LEAST_HEIGHT = 600;

// The first two whole numbers of the arguments; a missing one reads 0.
void read_size(const std::string& args, int& w, int& h) {
  w = h = 0;
  const char* at = args.data();
  const char* end = args.data() + args.size();
  for (int* out : {&w, &h}) {
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    // Parsing stops at the first character that is not part of a number, so "1024x768" gives w =
    // 1024, then fails on 'x' and leaves h = 0, which brings up the usage text.
    const auto [ptr, ec] = std::from_chars(at, end, *out);
    if (ec != std::errc()) {
      *out = 0;
      return;
    }
    at = ptr;
  }
}

void change_resolution(const std::string& args) {
  int w = 0, h = 0;
  read_size(args, w, h);
  DisplayOps& d = display();
  if (w == 0 || h == 0) {
    d.msg("Usage: #res resx resy");
    d.msg("Current resolution: %d x %d, tilesize=%d", res_x, res_y, d.displayed_tile_size());
    return;
  }
  if (w < LEAST_WIDTH || h < LEAST_HEIGHT) {
    d.msg("Minimum res 800x600");
    return;
  }
  // A nonzero result leaves res_x, res_y and the saved settings at the old size.
  if (d.set_resolution(w, h) != 0) return;
  res_x = w;
  res_y = h;
  client_config.set("res_x", w);
  client_config.set("res_y", h);
  client_config.save();
}

}  // namespace

void do_client_command(const std::string& line) {
  TraceScope ts("do command");
  ts.log("line=[%s]", line.c_str());
  if (line.size() < 2 || line[0] != '#') return;
  const size_t blank = line.find(' ');
  // For "#res 1024 768" the space is at 4, so three characters from 1 give "res" and the arguments
  // are "1024 768".
  const std::string command = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
  const std::string args = blank == std::string::npos ? "" : line.substr(blank + 1);
  ts.log("cmd=[%s] args=[%s]", command.c_str(), args.c_str());
  if (command == "res")
    change_resolution(args);
  else if (command == "resetmm")
    display().clear_map_memory();
  else if (command == "rg" || command == "rt") {
    display().load_tiles();
    display().msg("tiles reloaded");
  } else
    display().msg("Unknown client command: %s", command.c_str());
}

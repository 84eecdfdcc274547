// Who a being is ('i') and forgetting it ('j').
#include <charconv>
#include <string>
#include <vector>

#include "client/handlers/message_handlers.h"
#include "client/local_player.h"
#include "client/registry/ids.h"
#include "client/server_text_limits.h"
#include "client/ui.h"
#include "common/strings.h"
#include "world/levels/line_scan.h"

namespace {

// Takes only text that is a number from end to end: "12" passes, while "12x", "" and a value too
// large for int fail.
bool whole_int(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

void handle_identity(const std::string& line) {
  std::vector<std::string> f;
  if (split(line, "\t", f) != 5) return;
  int id = 0;
  if (!whole_int(f[1], id)) return;
  // The player's own line changes only the shown name, cut to its limit, and never reaches ids.
  if (id == me.id) {
    me.name = f[3].substr(0, MAX_NAME_TEXT);
    display().playerstats(false);
    return;
  }
  // An empty field counts as 'n'; the cast keeps bytes above 127 from turning negative.
  const int alignment = f[2].empty() ? 'n' : static_cast<unsigned char>(f[2][0]);
  ids::set(id, f[3], alignment, f[4], f[5]);
}

void handle_forget(const std::string& line) {
  LineScan scan(line);
  int id = 0;
  if (scan.lit('j') && scan.number(id)) ids::erase(id);
}

// Text windows: a longer text the client shows in a window of its own, sent compressed.
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"

namespace {

// The client breaks the window's lines at the unit separator.

void send_window(int id, const std::string& text) {
  std::string line = "q";
  line += deflate(rm_us2(text));
  net.sckSend(id, line);
}

}  // namespace

void send_announcement(int id, const std::string& text) {
  send_window(id, replace_all("\n", std::string(1, WINDOW_LINE_BREAK), text));
}

void send_multiline_message(int id, const std::string& text) {
  std::vector<std::string> pieces;
  split(text, "::", pieces);
  const std::string* window = &pieces[0];
  if (pieces.size() >= 2) {
    net.sckSend(id, "M %c%s", COLOUR_DEFAULT, pieces[0].c_str());
    window = &pieces[1];
  }
  send_window(id, replace_all("\\n", std::string(1, WINDOW_LINE_BREAK), *window));
}

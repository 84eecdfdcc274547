// Chat ("T text", "T /command", or "T", unit separator, creature id, unit separator, text)
// and emotes ("E text"). What a player says reaches other players (and the chat log), so
// it loses its control bytes first: a colour, line break or batch separator of his own
// would garble their screens and the log.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/net/frame.h"
#include "common/strings.h"
#include "server/handlers/packet_handlers.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "social/chat.h"
#include "social/commands.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/line_scan.h"

namespace {

// A command line as the player typed it: a tab or another white-space byte is a blank
// there (the dispatcher reads its word up to a blank), the other control bytes go.
std::string command_line(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c != ' ' && std::isspace(static_cast<unsigned char>(c)); }, ' ');
  return strip_control_bytes(text);
}

// The text from the third character on (after the letter and its blank).
std::string said_text(const std::string& line) { return strip_control_bytes(line.size() > 2 ? line.substr(2) : ""); }

}  // namespace

Outcome handle_chat(Packet& pkt) {
  pkt.p.move_timer = 0;
  const std::string& line = pkt.line;
  if (line.size() > 2 && line[2] == '/') {
    do_command(pkt.id, command_line(line.substr(3)));
    return Outcome::done;
  }
  if (line.size() > 1 && line[1] == UNIT_SEPARATOR) {
    // Words addressed to one creature.
    std::vector<std::string> fields;
    split(line, std::string(1, UNIT_SEPARATOR), fields);
    int target = 0;
    const std::string number = fields.size() == 3 ? fields[1] : "";
    LineScan scan(number);
    if (!scan.number(target) || target < FIRST_SENTIENT_ID || target >= SENTIENT_ID_END) {
      refuse_packet(pkt, "no creature addressed");
      return Outcome::done;
    }
    chat(pkt.id, strip_control_bytes(fields[2]), 'L', target);
    return Outcome::done;
  }
  chat(pkt.id, said_text(line), 'L', 0);
  return Outcome::done;
}

// An emote others hear costs the speech budget as "/me" does: past it only the player
// sees it.
Outcome handle_emote(Packet& pkt) {
  pkt.p.move_timer = 0;
  const std::string text = said_text(pkt.line);
  send_emote(pkt.id, text, emote_has_listeners(pkt.id) && take_emote_line(pkt.id, text.size()));
  return Outcome::done;
}

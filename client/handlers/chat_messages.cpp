// Messages for the message box, whispers and help texts.
#include <algorithm>
#include <string>

#include "client/client_settings.h"
#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/server_text_limits.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/strings.h"

namespace {

// The reply list keeps the most recent whisperers; older ones drop off its front.
constexpr size_t MAX_WHISPER_SENDERS = 50;

std::string after_two(const std::string& line) { return line.size() > 2 ? line.substr(2) : std::string(); }

// Moves the name to the end of the list, so that it appears once and newest last: a, b, c becomes
// b, c, a when a whispers again, with the reply index at 2.
void remember_whisperer(const std::string& name) {
  std::vector<std::string>& senders = dispatch.whisper_senders;
  for (auto it = senders.begin(); it != senders.end(); ++it) {
    if (*it != name) continue;
    senders.erase(it);
    break;
  }
  senders.push_back(name);
  // One name is added per call, so dropping one is enough; the index below is taken after this, or
  // it would point past the end.
  if (senders.size() > MAX_WHISPER_SENDERS) senders.erase(senders.begin());
  dispatch.last_whisperer = name;
  dispatch.whisper_reply_index = static_cast<int>(senders.size()) - 1;
}

}  // namespace

void log_chat(const std::string& line) {
  if (!client_config.is_true("log_chat")) return;
  std::string text;
  // Skips the two leading kind characters and drops control bytes and those above 127.
  for (size_t i = 2; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 32 && c < 128) text += static_cast<char>(c);
  }
  writechat("%s", text.c_str());
}

void handle_message(const std::string& line) {
  if (line[0] == 'O' && !show_combat_messages) return;
  display().msg("%s", after_two(line).c_str());
  if (line.size() > 1 && line[1] == 'c') log_chat(line);
}

void handle_whisper(const std::string& line) {
  if (line.size() > 1 && line[1] == '1') {
    // The server's copy of a whisper the user sent.
    log_chat(line);
    return;
  }
  const std::string rest = after_two(line);
  const size_t blank = rest.find(' ');
  // Without a blank, find gives npos and the whole rest, up to the limit, is the name; the text is
  // then empty.
  const std::string name = rest.substr(0, std::min(blank, MAX_NAME_TEXT));
  const std::string text = blank == std::string::npos ? std::string() : rest.substr(blank + 1);
  if (name.empty()) return;
  display().msg("%s (whisper): %s", name.c_str(), text.c_str());
  // The "xx" fills the two places log_chat skips.
  log_chat("xx" + name + " (whisper): " + text);
  remember_whisperer(name);
}

void handle_help(const std::string& line) {
  if (client_config.is_true("disable_help_messages")) return;
  // Replaces a written-out backslash and n, not a real line break.
  display().msg("Help: %c%s", COLOUR_YELLOW_GREEN, replace_all("\\n", " ", after_two(line)).c_str());
}

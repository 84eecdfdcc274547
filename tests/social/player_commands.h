#pragma once
// The real server for the tests of the player commands that read and change a player's own
// character: SocialServer with a hook through which a test puts the player in the state it
// needs, as a script would, before the lines it checks. "/lua <code>" runs the code with
// `id` the player's slot and `p` his record (no ";" in it: the dispatcher would split the
// line there).
#include <string>
#include <utility>
#include <vector>

#include "common/message_colours.h"
#include "common/net/transfer.h"
#include "tests/social/social_server.h"

inline constexpr const char* STATE_SETTING_SCRIPT = R"(
local before_state_setting = player_script
function player_script(id, text)
  local code = string.match(text, "^lua (.*)$")
  if not code then return before_state_setting(id, text) end
  local chunk, err = loadstring("local id, p = ...\n" .. code)
  if chunk then chunk(id, get_player_ptr(id)) else send_message(id, "lua: " .. err) end
end
)";

class PlayerCommands : public SocialServer {
 protected:
  // Starts the server with these server.cfg settings.
  void start_with(const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    for (const auto& [key, value] : settings) server_.set_setting(key, value);
    const std::string hooks = server_.path("scripts/players.lua");
    spit(hooks, slurp(hooks) + STATE_SETTING_SCRIPT);
    start();
  }
  // What the code sent the player (the echo and the reporting hook's line left out).
  talk::Lines lua(const std::string& character, const std::string& code) {
    talk::Lines out;
    for (const std::string& line : type(character, "/lua " + code))
      if (line.rfind("M /lua ", 0) != 0 && line.rfind("M hook [", 0) != 0) out.push_back(line);
    return out;
  }
  // What a Lua expression of the player's state gives, as text; "?" when nothing came.
  std::string lua_value(const std::string& character, const std::string& expression) {
    const talk::Lines said = lua(character, "send_message(id, tostring(" + expression + "))");
    return said.empty() ? "?" : said.front().substr(2);
  }
  // Every line the command brought, the state lines included.
  talk::Lines raw(const std::string& character, const std::string& text) {
    return talk::say(client(character), character, "T " + text);
  }
  // The text of the window the lines opened ("q" and the compressed text), with its line
  // breaks as "\n"; "" when none did.
  static std::string window_text(const talk::Lines& lines) {
    for (const std::string& l : lines) {
      if (l.size() < 2 || l[0] != 'q') continue;
      std::string text = inflate(l.substr(1));
      for (char& ch : text)
        if (ch == WINDOW_LINE_BREAK) ch = '\n';
      return text;
    }
    return "";
  }
  // Whether one of the lines begins with the text.
  static bool has_line_starting(const talk::Lines& lines, const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  }
};

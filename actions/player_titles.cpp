// Choosing and granting player titles.
#include "actions/player_titles.h"

#include <vector>

#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "platform/gcc_false_alarms.h"
#include "rules/experience.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// Keeps a player's choice of title in one string: a selector, then the custom titles, joined by
// "::". Granting to a string that already has a selector appends the title and lets
// set_player_title rewrite the selector, send the title and tell the player. A lone title without
// a selector gains one when the next title arrives.
constexpr const char* SEPARATOR = "::";

}  // namespace

void set_player_title(int id, const std::string& kind, int n) {
  Player* p = in_game_player(id);
  if (!p) return;
  const std::string selector = (kind == "S" ? kind : std::string()) + std::to_string(n);
  const size_t first = p->title.find(SEPARATOR);
  if (first == std::string::npos)
    p->title = selector + SEPARATOR + p->title;
  else
    p->title = selector + SEPARATOR + p->title.substr(first + 2);
  send_title(id);
  const std::string shown = get_player_title(id);
  if (!shown.empty())
    net.sckSend(id, "M Title set to " + shown + " !");
  else
    net.sckSend(id, "M Blank title set.");
}

bool add_player_title(int id, const std::string& title) {
  Player* p = in_game_player(id);
  if (!p) return false;
  if (title.find_first_of("\r\n") != std::string::npos) {
    writelog("title with a line break refused for %s", p->name.c_str());
    return false;
  }
  std::vector<std::string> fields;
  if (!p->title.empty()) split(p->title, SEPARATOR, fields);
  if (fields.size() >= 2) {
    const bool has_custom = !fields[1].empty();
    if (has_custom) p->title += SEPARATOR;
    p->title += title;
    // The split was made before the append and counts the selector, so its size is the new title's
    // number: "1::Bold" gives 2 fields, and adding Brave ends as "2::Bold::Brave".
    set_player_title(id, "C", has_custom ? static_cast<int>(fields.size()) : 1);
    return true;
  }
  // A first title is stored bare; a second turns "Sir" into "2::Sir::Bold", with the new one
  // selected.
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  p->title = p->title.empty() ? title : "2" + std::string(SEPARATOR) + p->title + SEPARATOR + title;
  DREL_GCC_STRING_COPY_ALARM_ON
  send_title(id);
  return true;
}

/*
 * Delivers a character's line to one player or to all who are near enough. The text is split into
 * a lead line and a spoken line, the keywords known for the character are marked in the spoken
 * part, and both parts go out as separate messages. A question also leaves prompt_pending set on
 * the addressed player, which changes how his next word is matched.
 */
#include "social/npc_reply.h"

#include <cctype>

#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/server_levels.h"
#include "social/conversations.h"
#include "social/quest_records.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

namespace {

constexpr char LEAD_LINE_COLOUR = COLOUR_TEAL;
constexpr char KEYWORD_MARK = KEYWORD_OPEN;

// "lead::spoken": the lead line (with one blank after it) and the spoken line.
void split_lead_line(const std::string& text, std::string& lead, std::string& spoken) {
  std::vector<std::string> parts;
  if (split(text, "::", parts) == 0) {
    lead.clear();
    spoken = text;
    return;
  }
  // The blank added here is why the caller compares the lead with "PROMPT " and not "PROMPT".
  lead = trim2(parts[0]) + " ";
  spoken = trim2(parts[1]);
}

void send_lines_to(int slot, const std::string& lead, const std::string& name, char colour, const std::string& spoken) {
  if (!lead.empty()) net.sckSend(slot, "M %c%s", LEAD_LINE_COLOUR, lead.c_str());
  if (!spoken.empty()) net.sckSend(slot, "M %s: %c%s", name.c_str(), colour, spoken.c_str());
}

}  // namespace

void send_npc_reply(int player, const std::string& text, Monster* npc) {
  if (!npc || text.empty()) return;
  // The number outlives the pointer: a script run for the alignment may remove the character, so
  // it is looked up again below.
  const int npc_id = npc->id;
  Player* addressed = in_game_player(player);
  // The alignment towards a player may ask a script.
  const char alignment = static_cast<char>(addressed ? npc->get_align_towards(addressed) : npc->get_align());
  npc = get_monster_ptr(npc_id);
  if (!npc) return;
  const char colour = get_chat_colour(alignment);
  // Any new line to the player cancels an earlier question; only a "PROMPT" lead sets the flag
  // again.
  if (addressed) addressed->prompt_pending = false;
  std::string lead, spoken;
  split_lead_line(text, lead, spoken);
  if (lead == "PROMPT ") {
    lead.clear();
    if (addressed) addressed->prompt_pending = true;
  }
  std::vector<std::string> keywords;
  convos.get_keywords(to_lower(npc->name), keywords);
  convos.get_keywords(ALL_NPCS, keywords);
  quest_list.collect_npc_keywords(npc_id, keywords);
  spoken = highlight_keywords(alignment, spoken, keywords);
  const bool ring = server_levels().is_ring(npc->map_level);
  // A number that is neither a player in the game nor -1 reaches nobody.
  if (addressed) {
    if (addressed->map_level == npc->map_level) send_lines_to(player, lead, npc->name, colour, spoken);
  } else if (player == -1) {
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
      Player* p = in_game_player(slot);
      if (!p || p->map_level != npc->map_level) continue;
      // Listeners are reached up to 3 squares beyond their own sight.
      if (ring || within_range(npc->x, npc->y, npc->map_level, p->x, p->y, p->map_level, p->get_sight() + 3))
        send_lines_to(slot, lead, npc->name, colour, spoken);
    }
  }
  if (ring) writelog("%s says \"%s\"", npc->name.c_str(), text.c_str());
  if (addressed && to_lower(text) == "bye!") net.sckSend(player, "V");
}

std::string highlight_keywords(char alignment, const std::string& text, const std::vector<std::string>& keywords) {
  const char colour = get_chat_colour(alignment);
  std::string result = text;
  for (const std::string& keyword : keywords) {
    if (keyword.empty()) continue;
    // A lower-case copy is searched while the result is edited. Both must keep the same length, or
    // the positions found would not fit the result.
    std::string search = to_lower(result);
    const std::string pattern = to_lower(keyword);
    for (size_t at = search.find(pattern); at != std::string::npos; at = search.find(pattern, at)) {
      // A hit inside a longer word, such as "art" in "party", is stepped over.
      if (!is_whole_word_at(search, at, pattern.size())) {
        at += pattern.size();
        continue;
      }
      std::string shown = keyword;
      // A sentence that begins with a keyword keeps its capital.
      if (std::isupper(static_cast<unsigned char>(result[at])) && std::islower(static_cast<unsigned char>(shown[0])))
        shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
      const std::string marked = KEYWORD_MARK + shown + colour;
      result.replace(at, pattern.size(), marked);
      search.replace(at, pattern.size(), marked);
      // Continues behind the inserted text, or the same keyword would be found again without end.
      // "job" at 10 becomes 5 characters with its mark and colour, so the search resumes at 15.
      at += marked.size();
    }
  }
  return result;
}

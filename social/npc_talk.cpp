#include "social/npc_talk.h"

#include <cctype>

#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/gcc_false_alarms.h"
#include "services/hook_call.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/server_levels.h"
#include "social/conversations.h"
#include "social/npc_reply.h"
#include "social/quest_progress.h"
#include "social/quest_records.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

constexpr const char* TRIGGER_QUEST = "TRIGGERQUEST ";
constexpr const char* COMPLETE_QUEST = "COMPLETEQUEST ";
constexpr const char* TRIGGER_SCRIPT = "TRIGGERSCRIPT";
// "TRIGGERSCRIPT", one separator, then at least one letter of the function's name.
constexpr size_t TRIGGER_SCRIPT_NAME_AT = 14;

bool starts_with(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The first word, lower case.
std::string first_word(const std::string& text) {
  std::string word = to_lower(text);
  for (size_t i = 0; i < word.size(); ++i)
    if (std::isspace(static_cast<unsigned char>(word[i]))) return word.substr(0, i);
  return word;
}

struct Lookup {
  int player;
  std::string word;       // the first word, lower case
  std::string short_key;  // its first four letters
};

bool keyword_matches(const Lookup& l, const std::string& keyword, const Monster& npc) {
  const Player* p = get_player_ptr(l.player, true);
  if (p && p->prompt_pending) return keyword == npc.convo_topic + "-" + l.word;
  return keyword.substr(0, 4) == l.short_key;
}

bool holds_item(int player, const Item& item) {
  if (!item.isValid()) return true;
  return get_player_ptr(player, true) && player_inventories[player].get_qty(item) >= 1;
}

enum class Judged { Reply, NoMatch };

// What a matched conversation reply does: a quest or a script acts and the reply is
// empty; a completion of an unknown quest does not count as a match.
Judged judge_reply(int player, int npc_id, const std::string& reply, std::string& out) {
  if (starts_with(reply, TRIGGER_QUEST)) {
    do_quest_by_id(player, static_cast<int>(parse_hex(reply.substr(std::string(TRIGGER_QUEST).size()))));
    out.clear();
    return Judged::Reply;
  }
  if (starts_with(reply, TRIGGER_SCRIPT) && reply.size() > TRIGGER_SCRIPT_NAME_AT) {
    // The script's lines leave as one batch.
    net.set_group_send();
    script_monster_func(get_monster_ptr(npc_id), player, reply.substr(TRIGGER_SCRIPT_NAME_AT), REPORTED);
    net.group_send_flush();
    out.clear();
    return Judged::Reply;
  }
  if (starts_with(reply, COMPLETE_QUEST)) {
    const int quest = static_cast<int>(parse_hex(reply.substr(std::string(COMPLETE_QUEST).size())));
    std::string text;
    if (!find_quest_complete_text(quest, text)) return Judged::NoMatch;
    quest_cleanup(quest, player);
    out = text;
    return Judged::Reply;
  }
  out = reply;
  return Judged::Reply;
}

// The conversation table's reply to the keyword; false when no line answers.
bool table_reply(const Lookup& l, int npc_id, const std::string& npc_name, std::string& out) {
  for (size_t i = 0; i < convos.lines.size(); ++i) {
    if (convos.lines[i].npc != npc_name || is_conversation_comment(convos.lines[i])) continue;
    const ConversationLine line = convos.lines[i];  // a script run below may change the table
    for (const std::string& keyword : split_keywords(line.keywords)) {
      Monster* npc = get_monster_ptr(npc_id);
      if (!npc) return false;
      if (!keyword_matches(l, keyword, *npc) || !holds_item(l.player, line.item)) continue;
      npc->convo_topic = l.short_key;
      if (judge_reply(l.player, npc_id, line.reply, out) == Judged::Reply) return true;
    }
  }
  return false;
}

// The three questions every character answers; "" for any other word.
std::string built_in_reply(const std::string& word, Monster& npc) {
  if (word == "name") {
    if (!npc.quest_npc && !npc.quest_target && !npc.named) return "My name is unimportant at this time.";
    return "My name is " + npc.name + ".";
  }
  if (word == "job") return "I am " + rm_us2(monsters.get_name(&npc, true)) + ".";
  if (word == "time") return sprintf_to_string("The time is %d:%02d.", get_hour(), get_min());
  return "";
}

}  // namespace

std::string get_npc_line(int player, const std::string& keyword, Monster* npc) {
  if (!npc) return "";
  TraceScope ts("get_npc_line");
  ts.log("id=%d keyword=%s npcid=%d", player, keyword.c_str(), npc->id);
  const int npc_id = npc->id;
  const std::string word = first_word(keyword);
  const Lookup lookup{player, word, word.substr(0, 4)};
  const std::string npc_name = to_lower(npc->name);
  std::string reply;
  if (!npc->chat_func.empty()) {
    reply = script_npc_chat(npc, npc->chat_func, word, keyword, REPORTED);
    if (!reply.empty()) return reply;
  } else if (table_reply(lookup, npc_id, npc_name, reply)) {
    return reply;
  }
  npc = get_monster_ptr(npc_id);
  if (!npc) return "";
  if (!npc->default_reply.empty()) return npc->default_reply;
  reply = built_in_reply(word, *npc);
  if (!reply.empty()) return reply;
  if (npc->name == ALL_NPCS) return "I cannot help you with that.";
  // Once more as "*": the lines written for every character answer for this one too.
  const std::string own_name = npc->name;
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  npc->name = ALL_NPCS;
  DREL_GCC_STRING_COPY_ALARM_ON
  reply = get_npc_line(player, word, npc);
  if (Monster* again = get_monster_ptr(npc_id)) again->name = own_name;
  return reply;
}

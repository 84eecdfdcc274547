/*
 * Takes a line a player says, works out its channel and wording, and sends it to those who may
 * hear it. One Speech record is passed along: chat fills it, speak_as_self or speak_as_possessed
 * builds the final line and may change the channel, and the later steps read it. The speaker gets
 * his echo first, then a character or pet may react, and then the other players receive the line.
 * Reactions can run scripts, so players and creatures are looked up again by id afterwards instead
 * of keeping old pointers.
 */
#include "social/chat.h"

#include "common/id_pool.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/pets.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "social/chat_relay.h"
#include "social/chat_text.h"
#include "social/clans.h"
#include "social/conversations.h"
#include "social/npc_reply.h"
#include "social/npc_talk.h"
#include "social/quest_progress.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

constexpr float LOCAL_SPEECH_RANGE = 5.0f;
// A character hears words addressed to it only from a speaker this near, on its level.
constexpr int NPC_ADDRESS_RANGE = 9;
// Seconds a character stands still after answering.
constexpr short TALK_PAUSE = 30;
constexpr const char* PET_ORDERS[] = {"stay", "follow", "heel", "guard", "wander", "spells"};

bool is_broadcast(char channel) { return channel == CHANNEL_GLOBAL || channel == CHANNEL_TRADE; }

// The listed orders must be the whole text, while "leash" need only begin it: "leash 3" is an
// order, "stay here" is not.
bool is_pet_order(const std::string& text) {
  for (const char* order : PET_ORDERS)
    if (text == order) return true;
  return text.rfind("leash", 0) == 0;
}

// One thing said, as it is changed on its way and who is to hear it.
struct Speech {
  // chat fills this struct by position, so a field added or moved here needs the same change
  // there.
  int speaker;
  char channel;
  int npc_id;
  std::string unchanged;  // as said, for the trade words and the pet orders
  std::string spoken;     // slurred or growled
  std::string suffix;
  bool growling = false;
  std::string line;  // what the listeners get; "" when a possessed creature is gone
  // Within the speaker's budget (services/player_log_budget.h); past it only he sees it.
  bool heard = true;
};

void speak_as_self(Player& p, Speech& s) {
  // A living werewolf can only growl to those nearby, except in party and clan talk. The suffix
  // was made for the old channel, so it is cleared along with the change to local.
  if (p.get_health(HN_WEREWOLF_FORM) != 0 && s.channel != CHANNEL_PARTY && s.channel != CHANNEL_CLAN && p.hp > 0) {
    s.spoken = growled(s.spoken);
    s.channel = CHANNEL_LOCAL;
    s.suffix.clear();
    s.growling = true;
  }
  if (s.npc_id == 0 && s.heard) {
    const bool party = s.channel == CHANNEL_PARTY;
    // The party number is logged in hexadecimal: party 26 shows as "party=1a". It takes the place
    // of the suffix in the log only; the line sent to players keeps the suffix.
    const std::string note = party ? sprintf_to_string(" (party=%x)", static_cast<unsigned>(p.party)) : "";
    writechat("%s%s%s: %s", p.name.c_str(), party ? "" : s.suffix.c_str(), note.c_str(), s.spoken.c_str());
  }
  s.line = "Mc" + p.name + s.suffix + ": " + channel_colour(s.channel) + s.spoken;
}

void speak_as_possessed(Player& p, Speech& s) {
  Monster* m = monsters.get_by_id(p.possessed_id);
  // Leaving the line empty makes both echo_to_speaker and deliver send nothing.
  if (!m) return;
  const char colour = get_chat_colour(static_cast<char>(m->get_align()));
  if (s.heard) writechat("%s (%s)%s: %s", m->name.c_str(), p.name.c_str(), s.suffix.c_str(), s.spoken.c_str());
  s.line = "M " + m->name + s.suffix + ": " + colour + s.spoken;
}

void echo_to_speaker(Player& p, const Speech& s) {
  // Gag and jail block only the global and trade channels. A speaker under both is told of the gag
  // alone.
  if (is_broadcast(s.channel) && p.get_health(HN_GAGGED) != 0) {
    send_message(s.speaker, "You are gagged! No one can hear you.");
  } else if (is_broadcast(s.channel) && p.get_health(HN_JAILED) != 0) {
    send_message(s.speaker, "You in jail! No one can hear you.");
  } else {
    if (s.growling) send_message(s.speaker, "All you are capable of doing is growling incessantly!");
    if (!s.line.empty()) net.sckSend(s.speaker, s.line);
  }
}

// The creature of that id, when it stands near enough on the speaker's level to hear him.
Monster* addressee(Player& p, int npc_id) {
  Monster* m = get_monster_ptr(npc_id);
  if (!m || !within_range(p.x, p.y, p.map_level, m->x, m->y, m->map_level, NPC_ADDRESS_RANGE)) return nullptr;
  return m;
}

// "#keyword,keyword:reply" from a dungeon master: the character learns the reply.
void teach_keywords(int speaker, const std::string& spoken, int npc_id) {
  // The first colon divides the text, so a reply may contain colons but a keyword may not. In
  // "#ale,beer:Try the mead" the colon is at 9, giving the keywords "ale,beer" and the reply "Try
  // the mead".
  const size_t colon = spoken.find(':');
  if (colon == std::string::npos || colon + 1 == spoken.size()) {
    send_message(speaker, "wrong format: try #keyword:reply text after the colon");
    return;
  }
  const std::string keywords = spoken.substr(1, colon - 1);
  Monster* npc = get_monster_ptr(npc_id);
  if (!npc) return;
  convos.add_or_update(npc->name, Item(), keywords, spoken.substr(colon + 1));
  std::vector<std::string> taught;
  split(keywords, ",", taught);
  for (const std::string& keyword : taught) {
    // Looked up on each pass, so no pointer is held across send_npc_reply. If the creature goes
    // midway, only the remaining confirmations are lost; the keywords were stored before the loop.
    npc = get_monster_ptr(npc_id);
    if (!npc) return;
    send_npc_reply(speaker, "You just added keyword [" + keyword + "] to my conversations.", npc);
  }
}

void speak_to_npc(int speaker, const std::string& spoken, int npc_id) {
  // Words that start a quest are used up here and get no ordinary reply.
  if (start_quest_by_keyword(speaker, npc_id, spoken)) return;
  Monster* npc = get_monster_ptr(npc_id);
  // Only an unowned creature answers, and only if it has a talk line or is a quest target.
  if (!npc || npc->owner_id != -1 || (npc->talk_line.empty() && !npc->quest_target)) return;
  const std::string reply = get_npc_line(speaker, spoken, npc);
  TraceScope ts("chat");
  ts.log("reply=[%s]", reply.c_str());
  // The pointer from before get_npc_line is not reused, as the creature may be gone by now.
  npc = get_monster_ptr(npc_id);
  if (reply.empty() || !npc) return;
  send_npc_reply(speaker, reply, npc);
  // talk_countdown: the pause after answering, while it does not wander.
  if ((npc = get_monster_ptr(npc_id))) npc->talk_countdown = TALK_PAUSE;
}

void order_pet_by_speech(int speaker, const std::string& order) {
  Player* p = in_game_player(speaker);
  // A pet id of -1 triggers a load, after which the player is fetched again and his pet id is read
  // anew. The order goes through only if the creature found is a pet that belongs to this speaker.
  if (p && p->pet_id == -1) load_pet(speaker, -1);
  p = in_game_player(speaker);
  if (!p || p->pet_id < FIRST_SENTIENT_ID) return;
  Monster* pet = get_monster_ptr(p->pet_id);
  if (pet && pet->pet && pet->owner_id == speaker) order_pet(speaker, pet, order);
}

// Words to a character, or orders to the pet (the speaker is alive and himself).
void address_npc_or_pet(Player& p, const Speech& s) {
  TraceScope ts("chat");
  ts.log("chk for talk to npc id=%d", s.npc_id);
  // Three cases: an id from FIRST_SENTIENT_ID up addresses that creature, 0 is open speech that
  // may hold a pet order, and any other id does nothing. Pet orders are matched against the
  // unchanged text, so slurring or growling does not spoil them.
  if (s.npc_id >= FIRST_SENTIENT_ID) {
    if (!addressee(p, s.npc_id)) return;
    if (p.is_dm() && !s.spoken.empty() && s.spoken[0] == '#') {
      teach_keywords(s.speaker, s.spoken, s.npc_id);
    } else {
      speak_to_npc(s.speaker, s.spoken, s.npc_id);
    }
  } else if (s.npc_id == 0 && s.channel == CHANNEL_LOCAL && is_pet_order(s.unchanged)) {
    order_pet_by_speech(s.speaker, s.unchanged);
  }
}

bool hears(int listener, const Player& l, Player& p, const Speech& s) {
  // The ignore list holds for global and trade only and is matched by account name. Game masters
  // and dungeon masters get past it.
  const bool ignored = string_in_vector(l.ignore_list, p.account_name) && !staff_lists.is_gm(s.speaker) &&
                       !p.is_dm();
  switch (s.channel) {
    case CHANNEL_GLOBAL:
      return l.global_chat && !ignored;
    case CHANNEL_TRADE:
      return l.trade_chat && !ignored;
    case CHANNEL_PARTY:
      return same_party(listener, s.speaker);
    case CHANNEL_CLAN:
      return clans.same_clan(l.name, p.name);
    default:
      return l.map_level == p.map_level && distance(l.x, l.y, p.x, p.y) <= LOCAL_SPEECH_RANGE;
  }
}

void deliver(Player& p, const Speech& s) {
  // Words addressed to a creature are not passed on to other players. The loop skips the speaker,
  // who already had his echo.
  if (s.npc_id != 0 || s.line.empty()) return;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* l = i == s.speaker ? nullptr : ready_player(i);
    if (l && hears(i, *l, p, s)) net.sckSend(i, s.line);
  }
}

// Any unknown channel byte becomes local speech, the narrowest by distance.
char known_channel(char channel) {
  switch (channel) {
    case CHANNEL_GLOBAL:
    case CHANNEL_PARTY:
    case CHANNEL_CLAN:
    case CHANNEL_TRADE:
      return channel;
    default:
      return CHANNEL_LOCAL;
  }
}

}  // namespace

void chat(int player_id, const std::string& text, char channel, int npc_id) {
  Player* p = in_game_player(player_id);
  if (!p || text.empty() || !is_printable(text)) return;
  // The budget is charged once, by the length as typed, before slurring or growling can alter it.
  const bool heard = take_chat_line(player_id, text.size());
  Speech s{player_id, known_channel(channel), npc_id, text, text, "", false, "", heard};
  if (p->get_health(HN_DRUNK) != 0 && !p->perks[PERK_DRUNKEN_IMMUNITY]) s.spoken = slurred(s.spoken);
  // Trade words override the chosen channel, even party or clan. This has to come before the
  // suffix is made, which depends on the channel.
  if (is_trade_text(s.unchanged)) s.channel = CHANNEL_TRADE;
  s.suffix = channel_suffix(s.channel, p->clan);
  const bool possessing = p->possessed_id >= 0;
  if (possessing) {
    speak_as_possessed(*p, s);
  } else {
    speak_as_self(*p, s);
  }
  echo_to_speaker(*p, s);
  if (!s.heard) return;
  // Worked out after speak_as_self, which may have turned a broadcast into local speech: a gagged
  // werewolf's global line is a growl that those nearby still hear. Silenced broadcasts addressed
  // to a character still reach it, because the return comes only after address_npc_or_pet.
  const bool silenced = is_broadcast(s.channel) && (p->get_health(HN_GAGGED) != 0 || p->get_health(HN_JAILED) != 0);
  if (!possessing && p->hp > 0) {
    address_npc_or_pet(*p, s);
    // The character's or the pet's scripts may have sent the speaker away.
    if (!(p = in_game_player(player_id))) return;
  }
  if (silenced) return;
  deliver(*p, s);
  if (s.channel == CHANNEL_PARTY && p->party == -1)
    send_message(player_id, "You are not in a party - no one can hear you.");
  // Scripts get the bare spoken words, without name or colour, and only for open local speech.
  if (s.channel == CHANNEL_LOCAL && npc_id == 0) script_local_chat(player_id, s.spoken);
  if (s.channel == CHANNEL_GLOBAL) relay_global_chat(player_id, s.line);
}

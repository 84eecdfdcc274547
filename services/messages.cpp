// Messages to players: one player, a level, everyone near a creature, emotes, party chat,
// and the single lines of the game time, level moves, map reveal, ship and title.
#include "services/messages.h"

#include <optional>
#include <string>
#include <vector>

#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/textfile.h"
#include "services/game_clock.h"
#include "services/players_online.h"
#include "services/ship_services.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_orders.h"

namespace {

constexpr float LOCAL_MSG_RANGE = 9.0f;
constexpr float EMOTE_RANGE = 5.0f;
constexpr float ARENA_NOTICE_RANGE = 15.0f;

// The levels must match first, since squares of two levels can share coordinates. The bound is
// inclusive: a distance of exactly `range` is still near.
bool within(const Sentient& a, const Sentient& b, float range) {
  return a.map_level == b.map_level && distance(a.x, a.y, b.x, b.y) <= range;
}

// "M " and, when it is not 0, the colour character.
std::string message_prefix(char lead, char colour) {
  std::string line(1, lead);
  line += ' ';
  if (colour != 0) line += colour;
  return line;
}

// The record of slot 0-4, in the game or not (state lines also go out during login).
Player* slot_player(int id) { return get_player_ptr(id, false); }

}  // namespace

void send_message(int id, const std::string& text, MessageKind kind) {
  net.sckSend(id, message_prefix(static_cast<char>(kind), 0) + text);
}

void server_msg(const std::string& text, char colour, int level) {
  std::string line = message_prefix('M', colour) + text;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    // Level 0 is a filter like any other; only a negative level drops it.
    if (p && (level < 0 || p->map_level == level)) net.sckSend(i, line);
  }
}

// The creature need not be a player. When it is one in the game he gets the line too, at distance
// 0 from himself, whereas tell_arena_onlookers leaves its actor out.
void local_msg(Sentient* s, const std::string& text, bool combat, char colour) {
  if (!s) return;
  // A colour of 0 is replaced before the prefix is built, so a local line carries a colour
  // character in every case; in server_msg a 0 leaves it out.
  std::string line = message_prefix(combat ? 'O' : 'M', colour != 0 ? colour : COLOUR_DEFAULT) + text;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && within(*p, *s, LOCAL_MSG_RANGE)) net.sckSend(i, line);
  }
}

void tell_arena_onlookers(int id, const std::string& text) {
  const Player* actor = in_game_player(id);
  if (!actor) return;
  const std::string line = message_prefix('M', COLOUR_ARENA) + text;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && i != id && within(*p, *actor, ARENA_NOTICE_RANGE)) net.sckSend(i, line);
  }
}

void send_emote(int id, const std::string& text, bool to_others) {
  Player* speaker = in_game_player(id);
  if (!speaker) return;
  // A staff member speaking through a possessed creature speaks with its name.
  const Sentient* possessed = get_sent_ptr(speaker->possessed_id);
  // Only the name is the creature's: the range below is measured from the speaker himself, not
  // from what he possesses.
  std::string line = message_prefix('M', COLOUR_PARTY) + (possessed ? possessed->name : speaker->name) + ' ';
  // In werewolf form the words are replaced for everyone, the speaker's own copy included.
  line += speaker->get_health(HN_WEREWOLF_FORM) != 0 ? "growls at you menacingly." : text;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    // The speaker is matched by his slot, so he gets his line even when `to_others` is false.
    if (p && (i == id || (to_others && within(*p, *speaker, EMOTE_RANGE)))) net.sckSend(i, line);
  }
}

// Applies the same level and range test as send_emote, so true means that an emote sent now to
// others would reach somebody besides the player. The first one found settles it.
bool emote_has_listeners(int id) {
  const Player* speaker = in_game_player(id);
  if (!speaker) return false;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* p = in_game_player(i);
    if (p && i != id && within(*p, *speaker, EMOTE_RANGE)) return true;
  }
  return false;
}

void send_party_message(int id, const std::string& text) {
  // The sender's copy goes out before the check that he is in the game; the others' copies need
  // his name and so come after it.
  send_message(id, text);
  const Player* sender = in_game_player(id);
  if (!sender) return;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    // The text is an argument of the format, not part of it, so a percent sign a player typed
    // arrives as typed.
    if (i != id && same_party(id, i))
      net.sckSend(i, "M %s (party): %c%s", sender->name.c_str(), COLOUR_PARTY, text.c_str());
  }
}

char get_chat_colour(char kind) {
  switch (kind) {
    case 'e':
      return 19;
    case 'g':
      return 18;
    default:
      return COLOUR_DEFAULT;
  }
}

void send_time(int id, bool scrambled) {
  // Scrambled, the hour and the minute are each drawn at random and owe nothing to the game clock.
  int hour = scrambled ? int_rand(24) : get_hour();
  int minute = scrambled ? int_rand(60) : get_min();
  // The minute is padded to two digits: hour 9 and minute 5 read "9:05".
  net.sckSend(id, "M The time is %d:%02d.", hour, minute);
}

void send_world_time(int id) { net.sckSend(id, "t %d %d", world_time, moon_phase); }

// The result is 0 whatever becomes of the order, so a caller cannot learn from it whether the
// player moved.
int send_player_to_xyz(int id, int x, int y, int level) {
  order_player_to(id, x, y, level);
  return 0;
}

void reveal_map(int id, bool flag) {
  const Player* p = slot_player(id);
  if (!p) return;
  // The level sent is the one in the player's record at this moment, so a level change must be
  // recorded before the call.
  net.sckSend(id, "z %d %d", p->map_level, flag ? 1 : 0);
}

void send_ship_health(int id) {
  const Player* p = slot_player(id);
  if (!p) return;
  const std::optional<ShipState> ship = ship_services.find(p->ship_id);
  // When no ship is found the line still goes out, as "v 0 0".
  net.sckSend(id, "v %d %d", ship ? ship->hull : 0, ship ? ship->percent : 0);
}

void fake_pd(int id) { net.sckSend(id, std::string("Q")); }

void send_motd(int id) {
  // The text is asked for at each call, and when it cannot be read the player is sent nothing. An
  // empty line in it still goes out, as a bare "M ".
  std::optional<std::vector<std::string>> lines = platform::read_text_lines("motd.txt");
  if (!lines) return;
  for (const std::string& line : *lines) net.sckSend(id, "M " + line);
}


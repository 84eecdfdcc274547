#include "social/parties.h"

#include <string>

#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// Party numbers are drawn below this bound.
constexpr int PARTY_NUMBER_MODULUS = 16777215;
// How far beyond his sight a member still shares experience and loot.
constexpr int SHARING_RANGE_BEYOND_SIGHT = 6;

bool number_in_use(int party) {
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (in_game_player(i) && player_table[i].party == party) return true;
  return false;
}

// A players' party number nobody in the game carries: two parties drawn the same number
// would merge. (Members who are logged out cannot be asked.)
int draw_party_number() {
  int n = 0;
  do n = raw_rand() % PARTY_NUMBER_MODULUS;
  while (n < FIRST_PLAYER_PARTY || number_in_use(n));
  return n;
}

}  // namespace

int count_party_members(int slot, bool all) {
  Player* p = in_game_player(slot);
  if (!p || p->party < 0) return 0;
  int n = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* m = in_game_player(i);
    if (!m || m->party != p->party || m->hp <= 0) continue;
    if (!all && !within_range(m->x, m->y, m->map_level, p->x, p->y, p->map_level,
                              m->get_sight() + SHARING_RANGE_BEYOND_SIGHT))
      continue;
    ++n;
  }
  return n;
}

void list_party_members(int slot) {
  const Player* p = in_game_player(slot);
  if (!p) return;
  if (p->party < 0) {
    send_message(slot, "You are not in a party!");
    return;
  }
  send_message(slot, "Members of your party:");
  int total = 0;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    const Player* m = in_game_player(i);
    if (!m || m->party != p->party) continue;
    send_message(slot, m->name);
    ++total;
  }
  send_message(slot, "Total members: " + std::to_string(total));
}

void join_party(int inviter, int joiner) {
  Player* host = in_game_player(inviter);
  Player* guest = in_game_player(joiner);
  if (!host || !guest || inviter == joiner) return;
  if (host->party < 0) {
    host->party = draw_party_number();
    send_message(inviter, "New party created!");
  }
  guest->party = host->party;
  send_message(inviter, guest->name + " has joined your party.");
  send_message(joiner, "You have joined " + host->name + "'s party.");
  guest->party_invite_from = -1;
  send_party_info(joiner, false);
  send_current_party_info_to_new_member(joiner);
}

void leave_party(int slot) {
  Player* p = in_game_player(slot);
  if (!p || p->party == -1) return;
  const int party = p->party;
  p->party = -1;
  net.sckSend(slot, std::string("p 2 0"));
  party_member_left(slot, party);
}

void remove_from_party(int remover, int target) {
  const Player* r = in_game_player(remover);
  Player* t = in_game_player(target);
  if (!r || !t) return;
  if (r->party < 0) {
    send_message(remover, "You are not in a party!");
  } else if (t->party != r->party) {
    send_message(remover, t->name + " isn't a member of your party!");
  } else {
    t->party = -1;
    send_message(remover, t->name + " has been removed from your party!");
    send_message(target, r->name + " has removed you from the party!");
    party_member_left(target, r->party);
  }
}

bool party_member_left(int leaver, int party) {
  if (party < 0) return false;
  const Player* gone = leaver >= 0 && leaver < MAX_PLAYERS ? &player_table[leaver] : nullptr;
  int found = 0, last = -1;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (!in_game_player(i) || player_table[i].party != party) continue;
    ++found;
    last = i;
    if (gone) {
      send_message(i, gone->name + " has left your party.");
      net.sckSend(i, "p 0 %d", leaver);
    }
  }
  // A member alone after the others left keeps the party while he plays on: it is dissolved
  // at his next login, before his client is ready, if he is still alone.
  if (found != 1 || party < FIRST_PLAYER_PARTY || player_table[last].entered) return false;
  player_table[last].party = -1;
  send_message(last, "Your party has been disbanded.");
  return true;
}

namespace {

// The "p 1" line that shows a member on the party panel; "" when he is not in the game.
std::string party_member_line(int member) {
  Player* m = in_game_player(member);
  if (!m) return "";
  return sprintf_to_string("p 1 %d %x %d %d %d %d %d %d %d %d", member, m->get_draw_code(), m->get_health_percent(),
                           m->x, m->y, m->map_level, m->ship_id, m->get_mana_percent(), m->rage, m->lvl);
}

}  // namespace

void send_party_member_line(int to, int member) {
  if (to < 0 || to >= MAX_PLAYERS) return;
  const std::string line = party_member_line(member);
  if (!line.empty()) net.sckSend(to, "%s", line.c_str());
}

void send_party_info(int slot, bool same_level_only) {
  const Player* p = in_game_player(slot);
  if (!p || p->party < 0) return;
  // One line for every other member: made once.
  std::string line;
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    if (i == slot || !same_party(slot, i)) continue;
    if (same_level_only && player_table[i].map_level != p->map_level) continue;
    if (line.empty()) line = party_member_line(slot);
    net.sckSend(i, "%s", line.c_str());
  }
}

void send_current_party_info_to_new_member(int slot) {
  const Player* p = in_game_player(slot);
  if (!p || p->party < 0) return;
  for (int i = 0; i < MAX_PLAYERS; ++i)
    if (i != slot && same_party(slot, i)) send_party_member_line(slot, i);
}

void install_parties() {
  party_services.send_info = send_party_info;
  party_services.count_members = count_party_members;
}

// The identity lines ("i") players hold of each other: exchanged when a player enters the
// game and sent again after each change of his equipment.
#include <string>

#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/clan_services.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {

std::string identity_line(int id, const std::string& name, const std::string& weapon, const std::string& shield) {
  return "i\t" + std::to_string(id) + "\tn\t" + name + '\t' + weapon + '\t' + shield;
}

}  // namespace

void send_player_joined(int id, bool joined) {
  Player* p = in_game_player(id);
  if (!p) return;
  // Members of a clan that is not ratified yet are shown without its tag.
  const std::string shown_name = clan_services.is_unratified(p->clan) ? p->name : p->mk_display_name();
  const bool hides_weapons = p->perks[PERK_DONT_SHOW_WEAPONS];
  const std::string weapon = hides_weapons ? "0" : p->weapon.str();
  const std::string shield = hides_weapons ? "0" : p->shield.str();
  const std::string own_line = identity_line(id, shown_name, weapon, shield);
  const std::string notice = sprintf_to_string("M %c%s has joined the game.", COLOUR_DEFAULT, p->name.c_str());
  // His coming is said within his budget of emotes, and charged only when somebody else
  // would hear it: one who logs in and out in a loop floods nobody.
  const bool announced = joined && !is_hidden_dm(*p) && count_players_online(true) > 1 &&
                         take_emote_line(id, notice.size());

  int others_online = 0;
  for (int r = 0; r < MAX_PLAYERS; ++r) {
    Player* other = in_game_player(r);
    if (!other || (r == id && joined)) continue;
    if (!(other->is_dm() && !other->is_visible())) ++others_online;
    if (announced) net.sckSend(r, notice);
    net.sckSend(r, own_line);
    if (joined) net.sckSend(id, identity_line(r, other->mk_display_name(), other->weapon.str(), other->shield.str()));
  }
  if (joined && others_online > 0)
    net.sckSend(id, "M %d other player(s) online - type /w to see who's on.", others_online);
  compute_and_send_fov(p, 0, 0, 0);
}

// The clans as the player actions and the players' lines ask of them.
#include "services/clan_services.h"
#include "social/clans.h"

void install_clans() {
  clan_services.is_unratified = [](const std::string& tag) { return clans.is_unratified(tag); };
  clan_services.membership = [](const std::string& name) {
    ClanMembership m;
    m.tag = clans.get_clan_name(name);
    if (m.tag.empty()) return m;
    m.rank = clans.get_member_rank(name, m.tag);
    m.leader = clans.is_leader_of(name, m.tag);
    return m;
  };
}

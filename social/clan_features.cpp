// The clans as the rules, the player actions and the server's lines ask of them.
#include "services/world_features.h"
#include "social/clans.h"

namespace {

void load_clans() { clans.load(); }
bool clan_is_unratified(const std::string& tag) { return clans.is_unratified(tag); }
std::string clan_name_of_member(const std::string& name) { return clans.get_clan_name(name); }
int clan_member_rank(const std::string& name, const std::string& tag) { return clans.get_member_rank(name, tag); }
bool clan_is_led_by(const std::string& name, const std::string& tag) { return clans.is_leader_of(name, tag); }

}  // namespace

void install_clans() {
  world_features.load_clans = load_clans;
  world_features.clan_is_unratified = clan_is_unratified;
  world_features.clan_name_of_member = clan_name_of_member;
  world_features.clan_member_rank = clan_member_rank;
  world_features.clan_is_led_by = clan_is_led_by;
}

#pragma once
// What the player actions and the players' lines ask of the clans (social/clan_features.cpp
// installs them). Without clans nobody belongs to one.
#include <string>

// The rank of someone who is no member of the clan asked about.
constexpr int NOT_A_CLAN_MEMBER = 999;

// A character's place in his clan.
struct ClanMembership {
  std::string tag;               // "" when he belongs to none
  int rank = NOT_A_CLAN_MEMBER;  // clans.h names the ranks
  bool leader = false;
};

struct ClanServices {
  // The clan of that tag has too few members to be kept yet.
  bool (*is_unratified)(const std::string& tag) = [](const std::string&) { return false; };
  // The clan the character of that name belongs to.
  ClanMembership (*membership)(const std::string& name) = [](const std::string&) { return ClanMembership{}; };
};

inline constinit ClanServices clan_services;

#pragma once
// What the rules and the player actions ask of the parties (social/parties.cpp installs
// them). Without parties nobody has party mates and no party line is sent.
struct PartyServices {
  // The party line of the slot's player to his party mates (only those on his level).
  void (*send_info)(int slot, bool same_level_only) = [](int, bool) {};
  // The members of the slot's party, all or only those near him; 0 when he has none.
  int (*count_members)(int slot, bool all) = [](int, bool) { return 0; };
};

inline constinit PartyServices party_services;

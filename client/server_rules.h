#pragma once
// The server's rules as the login told them (the "INIT" and "p" lines). The display shows
// the character sheet from them; the shared rule switches (PLAYER_LEVELS, PERMADEATH,
// STAT_VALUE, enforced_pvp, disable_level_req, armour_scales_with_skill) are set beside.
struct ServerRules {
  bool permadeath_on = false;  // the character sheet's permanent-death mark
  bool class_cap_on = false;
  int skill_cap = 0;
  bool skill_cap_on = false;
  int remort_step = 0;
  bool selective_cap = false;
  int stat_cap = 0;
  int max_level = 0;
  int level_up_orbs = 0;
  bool dungeon_flying = false;
};
extern ServerRules server_rules;

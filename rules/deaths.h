#pragma once
// A player's death and return: damage_player is the one place a player's hit points fall;
// kill_player applies the consequences of death, do_permadeath ends a character for good
// under permanent death, res_player brings a dead player back.
#include <string>

#include "common/combat_codes.h"

// How a death is shown, the death kind of damage_player and of the "D" line: the shared SD_
// codes.
// Attacker ids below 0 stand for damage without a creature: common/combat_codes.h.

// Lowers the player's hit points (negative damage counts as 0), reports it with the "D"
// line and kills him below 1. Ids above 99 are ignored.
void damage_player(int player_id, int damage, int attacker_id, int attacker_code, const std::string& attacker_name,
                   int attack_type, int death_kind);
void kill_player(int player_id, int killer_id, bool telefrag, const std::string& killer_name);
void do_permadeath(int player_id, bool leave_ghost);
void add_to_scoreboard(const std::string& name, int xp, int lvl, int age, const std::string& killer_name);
// How a player rises: as usual (resurrection sickness may follow), spared the sickness, or
// with a third of his hit points, mana and energy back (the automatic resurrection, which
// never sickens). A resurrection square or a flag game level gives everything back.
enum class Resurrection { usual, without_sickness, with_a_third };
void res_player(int player_id, Resurrection how);

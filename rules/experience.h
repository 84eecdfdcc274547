#pragma once
// Experience, levels, skills and stats: they change only through these routines.
#include <string>

#include "common/flag_set.h"
#include "common/items/item.h"

// How an award is given: quietly unless announced (a dungeon master always hears of it),
// and less the race's share unless that is ignored.
enum class XpAward : unsigned char { quiet = 0, announced = 1, ignoring_race = 2 };
constexpr bool is_flag_set(XpAward) { return true; }
// 0 nothing gained (or no level change), 1 a level was gained, 2 a pet reached its
// evolution level.
int give_xp(int id, int base, XpAward award);
// Shares an award among the player's party.
void give_party_xp(int slot, int amount);
// Shares an item stack among the player's party.
void divide_loot(int slot, const Item& item, int quantity);
// True when a level (or level-up points) was gained.
bool check_level(int slot);
// stat: 1 strength, 2 dexterity, 3 intelligence.
void adj_stat(int slot, int stat, float change);
// The change actually applied to the raw skill.
float adj_skill(int slot, int skill, float change, bool training);
// One use of a skill: the gain (negative: the usual amount), the ceiling (negative: none)
// and the stat that gains with it (0: the skill's own).
void bump_skill(int slot, int skill, float gain, float ceiling, int stat_override);
// The skill cap of the player (0: none), his maximum class points, the remort setting.
int get_skill_cap(int slot);
float get_max_class_points(int slot);
int get_remort_setting();
bool plyr_learn_spell(int slot, int spell, bool verbose);
// The title shown with the player's name; "" for a slot not in use.
std::string get_player_title(int slot);
// "n" and that title to the player, when he is in the game.
void send_title(int id);

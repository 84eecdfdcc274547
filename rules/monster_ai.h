#pragma once
// The monsters' life: the tick that runs their upkeep and actions (inside the group send
// the main loop opens on every eighth pass), the targets they pick, their decisions and
// the actions that carry them out.
//
// PLACEHOLDERS (monsters_placeholders.cpp): monsters do nothing of their own yet and find
// no target; a pushed monster takes one straight step.
#include <string>

class Monster;
class Sentient;

void do_monsters();

// Target finding: a threat-map key resolved to a live, visible creature in range (id -1
// when none); the nearest player (adjacent ones only, criminals only); the nearest
// creature hostile to the alignment within range; a target in sight (mode 0 or 1). Each
// -1 when none.
bool get_threat_id(Monster* m, const std::string& key, int& id);
int find_nearest_player_target(Monster* m, bool adjacent_only, bool criminals_only);
int find_nearest_hostile(Monster* m, int alignment, int range);
int find_target_in_sight(Monster* m, int mode);
bool is_valid_target(int id);

// True only when the monster was moved next to its owner on this call.
bool monster_decide_action(Monster* m);
// 0 nothing visible, 1 moved or changed level, 2 the monster no longer exists, 3 it acted
// in place.
int monster_do_action(Monster* m);
// One step of the monster towards (or away from) (x, y): 0 when it stepped, else the last
// refusal of Monster::move_dir; 1 for a null monster or one already there.
int move_monster_towards(Monster* m, int x, int y, bool away, int level);
// Turns the creature to face the other.
void set_facing(Sentient* s, Sentient* other);
// The monsters pursuing the player follow him through the exit at (x, y).
void set_pursuers_exit(int player_id, int x, int y, int level, int direction);

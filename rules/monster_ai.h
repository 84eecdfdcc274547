#pragma once
// The monsters' life: the tick that runs their upkeep and actions (inside the group send
// the main loop opens for each slice of a round, monster_round.h), the targets they pick,
// their decisions and the actions that carry them out.
#include <cstdint>
#include <string>

class Monster;
class Sentient;

// The actions beyond the MA_ constants: walking the waypoint route, and walking to the
// square where a pursued player left the level and following him through it.
constexpr int MA_WAYPOINTS = 12;
constexpr int MA_FOLLOW_EXIT = 13;
// Seconds a monster keeps trying to follow a player through an exit.
constexpr int FOLLOW_EXIT_SECONDS = 5;

// What the tick remembers between calls: the millisecond count (within its second) and
// the turn at which it last ran.
struct MonsterTickGate {
  int last_ms = 0;
  int64_t last_turn = 0;
};
extern MonsterTickGate monster_tick_gate;

// At most four runs a second (once a turn in turn-based play): expired creatures leave,
// each creature's once-a-second upkeep, then those whose delay has passed decide and act,
// and the players are told what changed around them. A whole round in one call, as
// MonsterRound(1) walks it.
void do_monsters();

// The view's reach: no player or creature further from a monster becomes its target.
constexpr int TARGET_SEARCH_RADIUS = 9;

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

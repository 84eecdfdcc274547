#pragma once
// What the monster tick, the decisions, the actions and the steps share: whom a monster
// fights, how it is named to players, and distances on a level that may wrap.
#include <string>

class Monster;
class Sentient;
class SMap;

// The alignment a monster attacks: good for an evil monster, evil for any other; a
// confused one turns on its own kind (good when it is good, else evil).
int hostile_alignment(Monster* m);
// How a player reads of the monster: "The " before an unnamed monster's name.
std::string called(const Monster& m);
// The Euclidean distance; on a continent a distance above 20 is measured again across
// the east-west seam.
float seam_distance(const SMap* map, int x1, int y1, int x2, int y2);
// Both on one level, each coordinate within r (across a continent's seam too).
bool within(const Sentient& a, const Sentient& b, int r);
// The level's line of sight from the monster to the square over the range.
bool sees(const Monster& m, int x, int y, int range);
// A player id (0..4) holds a player in the game: his record, else null.
Sentient* player_target(int id);
// A fleeing monster stops and fights: it never flees for morale again, and a player it
// was after is told.
void turn_to_fight(Monster& m);
// The monster leaves its square, and joins `level` at (x, y) with a cleared path.
void put_monster_at(Monster& m, int level, int x, int y);
// Action 13: the monster walks to the square where its quarry left the level and follows
// him through it. 1 when it stepped or went through, else 0.
int follow_through_exit(int id);

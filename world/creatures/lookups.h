#pragma once
// Creatures by id, name or square: the player slots 0..4 and the monster registry's
// creatures from 100 up; the distances between creatures and squares that the rules ask
// for; and the party question the view and the senders share.
#include <string>

#include "common/flag_set.h"

class Sentient;
class Monster;
class Player;

// Null for a negative id, a player slot not in use or an id nobody holds.
Sentient* get_sent_ptr(int id);
// The record of player slot 0..4; null for any other slot, or when only_in_use is true
// and the slot is free.
Player* get_player_ptr(int slot, bool only_in_use);
// The registry's creature of that id; null when none.
Monster* get_monster_ptr(int id);
// The lowest slot in use whose player has exactly that name (case counts); -1 when none.
int find_player(const std::string& name);
int get_player_id_from_name(const std::string& name);
// The creature registered on the square of a loaded level; null otherwise.
Sentient* get_sent_ptr_xyz(int x, int y, int level);
// The player who owns the creature: a player id (below 100) is its own owner; a monster's
// owner when that is a player; else -1.
int get_owner_id(int id);
// A player slot's name (in use or not); for a monster the name of its owner, the player
// slot's or the one it keeps; else "".
std::string get_owner_name(int id);
// Which creatures find_npc takes: those of the type and alignment asked for, or of any
// kind; pets among them, or not.
enum class NpcSearch : unsigned char { matching = 0, any_kind = 1, no_pets = 2 };
constexpr bool is_flag_set(NpcSearch) { return true; }
// The first creature of the type and alignment (any, with NpcSearch::any_kind) in sight
// within the radius around the square, ring by ring; -1 when none. exclude_id: -1 any id,
// 0 or more every id but this one, below -1 nothing. A ring search (sent_search.cpp, above
// these lookups).
int find_npc(int x, int y, int level, int type, int alignment, int radius, NpcSearch search, int exclude_id);
// The monster knows a spell its kind's base record does not list (such pets are refused).
bool has_non_standard_spells(Monster* m);
void set_bind_level(int slot, int level);
// Both are player slots in the game and in the same party.
bool same_party(int a, int b);

// Same level and both distances at most r, x measured across the wrap on a loaded
// continent level.
bool within_range(int x1, int y1, int z1, int x2, int y2, int z2, int r);
// Neighbouring squares of a loaded level (the wrap of a continent counts).
bool is_adjacent_xy(int x1, int y1, int x2, int y2, int level);
// Neighbours on one level; the further squares of a large creature count (a's when it is
// large, else b's).
bool is_adjacent(Sentient* a, Sentient* b);
// The ceiling of the value (descriptions of squares round up).
float ceil_float(float v);

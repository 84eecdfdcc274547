#pragma once
// The table of the server's levels: one slot per level number, holding the loaded level or
// nothing. Numbers below 300 are the static levels; instances and temporary levels take
// the numbers from 300 up, and the table grows by a slot when none of those is free.
#include <memory>
#include <vector>

class SMap;
class LevelLife;

constexpr int NUM_STATIC_LEVELS = 300;

extern std::vector<std::unique_ptr<SMap>> levels;  // null: not loaded
extern int num_levels;                             // slots of `levels`
extern int loaded_level_count;                     // spawner runs do nothing while it is 0

// Level n when it lies inside the table and is loaded; null otherwise.
SMap* get_loaded_map(int n);
// The number of the level file a client keeps for level n: an instance shares the file
// number of the level it was copied from.
int map_file_number(int n);
// A script changed level n when it was loaded, so the client's copy must be replaced.
bool level_edited_by_script(int n);
bool is_betting_ring_level(int n);

// PLACEHOLDER until the level life cycle exists: sends the player to the configured reset
// level and its bind point. Answers 0 and does nothing.
int reset_player(int id);

// ---- The life of the server's levels: loading, upkeep and unloading.
//
// PLACEHOLDERS (world/levels/level_life_placeholders.cpp): the loading and unloading of
// levels are not built yet. Until they are, no level is ever loaded, so the server starts,
// runs and saves a world without levels.

// Loads every level file into the table; the number of levels loaded.
int load_maps();
// Loads level n (0..299): 0 loaded; 1 n is above 299 or already loaded; 2 no level.
// `full` asks for its creatures and spawners too; except_player is a slot whose pet the
// caller handles (-1 none).
int load_map(int n, bool full, int except_player);
// Saves and frees loaded level n (flag 1, for instance levels, acts as 0): 0 done, 1 when
// n is out of range or not loaded, 2 (nothing done) while a player is on it.
int unload_map(int n, int flag);
// Unloads a temporary level and removes the portal or hole that led to it.
void unload_temp_map(int n);
// Deletes the level file of every random level number that is not loaded.
void delete_unused_random_maps();
// The level is an arena (statistics lines carry the arena flag there).
bool is_arena_level(int n);

// The upkeep fields of loaded level n; null when n names no loaded level.
LevelLife* get_level_life(int n);

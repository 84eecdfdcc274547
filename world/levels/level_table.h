#pragma once
// The table of the server's loaded levels, as far as the level transfer needs it.
//
// PLACEHOLDERS: the level table and the server level are not built yet. Until they are,
// these answer as for a server with no level loaded, and nothing else is done.
#include <string>

class CMap;

// Level n when it lies inside the table and is loaded; null otherwise.
CMap* get_loaded_map(int n);
// The number of the level file a client keeps for level n: an instance shares the file
// number of the level it was copied from.
int map_file_number(int n);
// A script changed level n when it was loaded, so the client's copy must be replaced.
bool level_edited_by_script(int n);
bool is_betting_ring_level(int n);

// Sends the player to the configured reset level and its bind point.
int reset_player(int id);

// ---- The life of the server's levels: loading, upkeep and unloading.
//
// PLACEHOLDERS (world/levels/level_life_placeholders.cpp): the server level and the
// loading and unloading of levels are not built yet. Until they are, no level is ever
// loaded, so the server starts, runs and saves a world without levels.

// The size of the level table (300 at start; instance levels are numbered from 300 up) and
// the number of its entries that hold a loaded level.
extern int num_levels;
extern int loaded_level_count;

// Loads every level file into the table; the number of levels loaded.
int load_maps();
// Saves and frees loaded level n (flag 1, for instance levels, acts as 0): 0 done, 1 when
// n is out of range or not loaded, 2 (nothing done) while a player is on it.
int unload_map(int n, int flag);
// Unloads a temporary level and removes the portal or hole that led to it.
void unload_temp_map(int n);
// Deletes the level file of every random level number that is not loaded.
void delete_unused_random_maps();
// The level is an arena (statistics lines carry the arena flag there).
bool is_arena_level(int n);

// What the server's once-a-second upkeep and its world save read and change of a loaded
// level, beside the map itself. The server level carries these.
class LevelLife {
 public:
  virtual ~LevelLife() = default;

  // Maintenance once per round of the upkeep: relocks locks, barriers, traps and secret
  // doors after the configured time, ages the items lying in piles, grows ore.
  virtual void relock_and_decay() = 0;
  // Writes the level's item file.
  virtual void save_items() = 0;

  bool never_unload = false;
  bool instance = false;
  bool aggressive_unloading = false;
  int unload_t = 0;         // game_time at which a temporary level goes; 0: not temporary
  int last_used = 0;        // game_time of the level's last use
  int parent_level = -1;    // level a temporary or instance level was opened from; -1 none
  int instance_level = -1;  // level an instance was copied from
  std::string map_owner;
};

// The upkeep fields of loaded level n; null when n names no loaded level.
LevelLife* get_level_life(int n);

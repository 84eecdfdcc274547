#pragma once
// The table of the server's levels: one slot per level number, holding the loaded level or
// nothing. Numbers below 300 are the static levels; instances and temporary levels take
// the numbers from 300 up, and the table grows by a slot when none of those is free.
#include <memory>
#include <vector>

class SMap;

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

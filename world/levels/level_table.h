#pragma once
// The table of the server's levels: one slot per level number, holding the loaded level or
// nothing. Numbers below 300 are the static levels; instances and temporary levels take
// the numbers from 300 up, and the table grows by a slot when none of those is free.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class SMap;
class LevelLife;

constexpr int NUM_STATIC_LEVELS = 300;
constexpr int FIRST_INSTANCE_LEVEL = NUM_STATIC_LEVELS;  // instances and temporary levels from here up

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

// ---- The life of the server's levels: loading, upkeep and unloading.

// Loads static level n (0..299) from its files, else from the random level table; with
// `full` its non-player characters, merchants, monsters, pets and spawners come too (and
// its saved random level file may be read). except_player names a slot whose pet is not
// loaded (-1: none). 0 loaded; 1 outside 0..299 or already loaded; 2 nothing gives a level,
// or its level file lies there but cannot be read (a random level is then not made anew:
// the level stays closed until a load reads it). An item or feature file that cannot be
// read is held (SMap::hold_unread_files).
int load_map(int n, bool full, int except_player);
// Level n, loaded fully first when it is not; null outside the table or when it fails.
SMap* get_map_ptr(int n);
// Start-up: empties the table and loads level 0 (not fully). The number of levels loaded.
int load_maps();
// Saves level n's items and frees it: 0; 1 outside the table or not loaded; 2 a player in
// the game is on it; 4 a target of a player's quest stands on it; 5 (not when forced) an
// owned item on it has not decayed yet; 6 piles changed on it wait for its item file to be
// read (SMap::piles_wait_for_their_file).
int unload_map(int n, bool force);
// A copy of level `template_level` for player slot `owner`, numbered from 300 up: its
// number, or -1 when the slot or template is bad or the template does not load (one of
// its files lies there but cannot be read included).
int create_instance_map(int owner, int template_level, const std::string& script, int depth);
// The level the player returns to (to the town with town_portal), loaded. When neither
// his own bind level nor the configured one loads, a loaded level; -1 only when no level
// at all can be loaded.
int get_bind_level(int player, bool town_portal);
// Sends the player to the configured reset level's bind point (order_player_to); the
// result of the send, or 1 when no level can be loaded.
int reset_player(int player);
// Removes the saved random level file of every level number that is not loaded, so those
// levels are generated anew.
void delete_unused_random_maps();
// The level is loaded and an arena (statistics lines carry the arena flag there).
bool is_arena_level(int n);
// Unloads a temporary level by force and removes the hole or portal that led to it:
// 0; 1 not loaded; 2 the level refused to unload.
int unload_temp_map(int n);
// Writes the level file of every loaded level whose tiles changed since it was written.
void save_edited_levels();
// Every few seconds: the item and feature files of loaded levels that could not be read
// when they loaded are read again, behind the loop (world/levels/held_file_reads.h), after
// what the reads asked before brought was taken.
void retry_held_level_files();
inline constexpr int HELD_FILE_RETRY_SECONDS = 5;
// Every pass: what those reads brought joins its level (SMap::take_held_reads).
void take_held_level_reads();
// Once a pass: of the loaded levels' item rows that a save point would make whole (a level
// loaded in play has none made), a share of about ITEM_ROW_BYTES_PER_PASS bytes of lines
// is made ahead, so that the save point after a load makes what changed, not what lies there.
void make_item_rows_ahead();
inline constexpr size_t ITEM_ROW_BYTES_PER_PASS = 16 * 1024;

// The number of the in-game players whose level is n.
int players_on_level(int n);
// The first free slot from 300 up; num_levels when every one is taken (take_level_slot
// then grows the table by one).
int first_free_level_slot();
int take_level_slot();

// The upkeep fields of loaded level n; null when n names no loaded level.
LevelLife* get_level_life(int n);

#pragma once
// The world around the player as the server's lines describe it: the objects in view
// ('F' full, 'G' incremental), the position refresh that closes a view update ('R'), the
// moves of beings ('o'), and the level change ('K') with its map file and the memory of
// the cells the player has explored there.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/items/item.h"

class ItemList;

// One object of a view line: id, item, cell, and the packed view state's light, health,
// alignment letter, large flag and status bits; then its facing.
struct ViewRecord {
  int id = -1;
  Item item;
  int x = 0, y = 0;
  int light = 0, health = 0;
  char alignment = 'n';
  bool large = false;
  int status_bits = 0;
  int16_t facing = 0;
};
// Reads one record (the text between two record separators); false with fewer than its
// first five fields.
bool read_view_record(std::string_view record, ViewRecord& out);

// A view line into `list`: the number of objects added (the shimmer marker counts).
int process_fov_data(const std::string& line, ItemList& list);
// Empties `list` before a full view. Returns 0.
int clear_fov_list(ItemList& list);
// The player's position as the server states it; rebuilds the picture.
void refresh_packet(const std::string& line);
// Moves, looks and departures of beings. True when a being the client did not know made
// it ask for a full view ("F") and stop.
bool update_sent_pos(const std::string& line);

// What change_level did.
enum LevelChange {
  LEVEL_ENTERED = 0,    // the level is loaded and the player on it
  LEVEL_REQUESTED = 1,  // the map file was asked for ("L n"); the answer brings it
  LEVEL_FATAL = 2,      // the map could not be received or loaded: the game must end
  LEVEL_IGNORED = 3,    // a line too short to read: nothing changed
  LEVEL_CLOSED = 4,     // the server refused the level ("Level closed!")
};
LevelChange change_level(const std::string& line);

// The explored-area memory of the level in play, kept per character and level in
// "cmaps/<name>.<level>.mm" (save_map_memory is declared in client/dispatcher.h): read as
// a level is entered (from memory while what was explored of it waits for its write).
void load_map_memory();
// A level entered anew, unexplored: what was kept of it is moot.
void start_unexplored_area();
// The level is left: what the player explored of it, when its file lacks it, waits in memory
// for its write with the level left's changes (client/level_cache.h).
void hold_map_memory();
// A new play cycle: the grid holds no level's explored area until a level is entered.
void forget_explored_area();
// The memory file of a level (the current one's by default) for the local player: the name
// up to its first '[' with every character but letters, digits, '_' and '-' as '_'.
std::string map_memory_file_name(int level);
std::string map_memory_file_name();

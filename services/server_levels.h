#pragma once
// The table of loaded levels as the server core uses it: the timers' upkeep and unloading,
// the world save and the senders that address the players of a level. The real table is
// the world library's (world/levels/level_table.h); a test may put a table of its own in
// its place.
#include <string>
#include <vector>

class CMap;
class LevelLife;

class ServerLevels {
 public:
  virtual ~ServerLevels() = default;

  virtual int count() = 0;                // the size of the table (num_levels)
  virtual int loaded_count() = 0;         // how many of its entries are loaded
  virtual CMap* map(int n) = 0;           // loaded level n, or null
  virtual LevelLife* life(int n) = 0;     // its upkeep fields, null when not loaded
  virtual bool is_ring(int n) = 0;        // a betting ring: every event reaches everyone
  virtual bool is_arena(int n) = 0;
  virtual int unload(int n, int flag) = 0;  // 0 done, 1 not loaded, 2 a player is on it
  virtual void unload_temp(int n) = 0;
  virtual void delete_unused_random_maps() = 0;
  // Recomputes and sends the view of every player on the level.
  virtual void refresh_views(int n) = 0;
  // The item and feature files of loaded levels that could not be read when they loaded,
  // read again behind the loop; what the reads asked before brought joins its level
  // (world/levels/level_table.h).
  virtual void retry_held_files() {}
  // The item files of loaded levels not read yet while piles changed there: what changed
  // cannot be saved before they are.
  virtual std::vector<std::string> held_item_files_with_changes() { return {}; }
};

// The table in force.
ServerLevels& server_levels();

// Hands over the item files of the loaded levels whose piles changed since their file was
// last read or handed over (a random level is made anew each time: its items are kept
// only when one player owns the whole world). Part of every save of the world.
void save_changed_level_items();
// Whether a level that save_changed_level_items would hand over still has item rows to be
// made ahead (world/levels/level_table.h): the save point then waits for them, since it
// would make them all in one pass.
bool level_items_wait_for_rows();

// Test hook: while set, the server core sees this table instead of the real one.
void set_fake_server_levels(ServerLevels* levels);
void clear_fake_server_levels();

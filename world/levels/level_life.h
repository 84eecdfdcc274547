#pragma once
// What the server's once-a-second upkeep and its world save read and change of a loaded
// level, beside the map itself. The server level carries these; the server core reaches
// them through this base alone, so its upkeep can be tested on levels of its own.
#include <string>

class LevelLife {
 public:
  virtual ~LevelLife() = default;

  // Maintenance once per round of the upkeep: relocks locks, barriers, traps and secret
  // doors after the configured time, ages the items lying in piles, grows ore.
  virtual void relock_and_decay() = 0;
  // Writes the level's item file (or hands it over to be written with the rest of the
  // save): 0, or 1 when it could not be (logged; the old file stays).
  virtual int save_items() = 0;
  // Whether a pile changed since the item file was last read or written.
  virtual bool items_changed_since_save() { return false; }
  // Makes the item file's text of every row of piles now, so that the next save remakes
  // only the rows whose piles change after: start-up does it for the levels it keeps,
  // outside any pass of the loop.
  virtual void prepare_item_rows() {}
  // Whether rows of the item file wait to be made ahead (a level loaded in play): a save
  // point now would make them all in its pass.
  virtual bool item_rows_pending() const { return false; }

  bool never_unload = false;
  bool instance = false;
  bool aggressive_unloading = false;
  int unload_t = 0;         // game minute a temporary level goes; 0: not temporary
  int last_used = 0;        // game minute of the level's last use
  int parent_level = -1;    // level a temporary or instance level was opened from; -1 none
  int instance_level = -1;  // level an instance was copied from
  std::string map_owner;
};

#pragma once
// The spawners of a level: what the level's feature file describes and the spawner runs
// use to refill the level with monsters and items. The level owns its list; the spawner
// runs themselves live with the rules.
#include <cstdint>
#include <list>
#include <string>

enum SpawnerKind { SPAWN_MONSTER = 0, SPAWN_FAMILY = 1, SPAWN_ITEM = 2 };

struct Spawner {
  short sp_type = SPAWN_MONSTER;
  int sp_code = 0;        // monster code, family or item code
  int32_t sp_rate = 0;    // seconds between spawns (32 bits: ten hours and more)
  short sp_map_level = 0;
  short sp_max = 0;       // most creatures or items kept alive at once
  int elapsed = 0;        // seconds since the last spawn
  int curr_s = 0;         // server clock of the last check
  short x = 0, y = 0;
  short sp_area = 0;      // spawning radius; -1 the cell itself
  short quest_id = 0;
  bool disabled = false;
  std::string script;     // script function called with each creature made
  bool quest_flag = false;  // the creatures made become targets of quest_id
  int32_t number = 0;     // program-wide sequence number
};

class Spawners {
 public:
  // Longest rate in minutes whose seconds the record can hold.
  static constexpr int MAX_RATE_MINUTES = INT32_MAX / 60;

  // Appends a spawner, replacing the one at the same cell. A rate of 0 minutes becomes 15
  // for item spawners and 3 for the others; rates are kept in seconds. An area of -1 keeps
  // one creature at a time. A monster spawner of a code no monster base has is kept but
  // disabled.
  Spawner* add(int type, int code, int rate, int level, int max, int elapsed, int x, int y, int area,
               int quest, const std::string& script);
  void clear() { list.clear(); }
  // Item spawners stay listed but make nothing.
  void disable_item_spawners() {
    for (Spawner& s : list)
      if (s.sp_type == SPAWN_ITEM) s.disabled = true;
  }
  // The first spawner at the cell; null when none.
  Spawner* get_spawner(int x, int y);
  // Removes the spawner at the cell: 0 when one was removed, 1 when there was none. A
  // spawner run that is under way finds its place again by sequence number, so a script
  // may remove spawners of the level being run.
  int del(int x, int y);
  // Gives every monster spawner (type 0) of the code the quest; the creatures they make
  // from now on carry it.
  void assign_quest_id_by_code(int code, int quest_id);

  std::list<Spawner> list;  // records keep their address while they are listed
};

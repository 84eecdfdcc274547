#pragma once
// What the server levels ask of the layers above the world library: the quests, the
// merchants, the spawner runs, the pets, the removal of monsters, the visual events and
// the field of view. Those layers install their functions here at start-up; while one is
// missing, the call answers as a server without that feature would (nothing is placed,
// nothing is sent, nobody's view is refreshed).
#include "common/event_types.h"
#include <functional>
#include <string>

struct LevelServices {
  // quests::add_basic_npc: a basic non-player character of the monster code at the cell,
  // answering with the reply.
  std::function<void(int x, int y, int level, int code, const std::string& name, const std::string& reply)>
      add_basic_npc;
  // quests::load_basic_npcs and quests::put_quest_npcs_on_level: the level's basic and
  // quest non-player characters, and the goal squares of its quests.
  std::function<void(int level)> load_basic_npcs;
  std::function<void(int level)> put_quest_npcs_on_level;
  // quests::add_quest_items_to_level: the kill targets and quest items of the quests that
  // use the level, placed on the level itself (instance -1) or on an instance made of it.
  std::function<void(int level, int instance)> add_quest_items_to_level;
  // The merchants of the level, made and placed.
  std::function<void(int level)> load_merchants;
  // One forced run of the level's spawners, the creatures made getting the script.
  std::function<void(int level, const std::string& script)> checkspawners;
  // Five such runs.
  std::function<void(int level)> kickstart_spawners;
  // The pet of the player in the slot, put on the level when it belongs there.
  std::function<void(int slot, int level)> load_pet;
  // The pet of the player (by id) saved and taken out of the world.
  std::function<void(int owner_id)> unload_pet;
  // The monster taken out of the world and freed.
  std::function<void(int id)> remove_mob;
  // A visual event at (x, y) on the level, for the players who can see it.
  std::function<void(int level, int actor, int x, int y, int type, int subtype, int tx, int ty)> send_event;
  // The views of every player on the level, or of the players who can see (x, y).
  std::function<void(int level)> update_everyones_fov;
  std::function<void(int x, int y, int level)> update_everyones_fov_near;
};

extern LevelServices level_services;

// The calls the level code makes, each through the installed function (or doing nothing).
void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& reply);
void level_load_basic_npcs(int level);
void level_put_quest_npcs(int level);
void level_add_quest_items(int level, int instance);
void level_load_merchants(int level);
void level_checkspawners(int level, const std::string& script);
void level_kickstart_spawners(int level);
void level_load_pet(int slot, int level);
void level_unload_pet(int owner_id);
void level_remove_mob(int id);
void level_send_event(int level, int actor, int x, int y, int type, int subtype, int tx, int ty);
void level_update_views(int level);
void level_update_views_near(int x, int y, int level);


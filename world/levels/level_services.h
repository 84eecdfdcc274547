#pragma once
// What the server levels ask of the layers above the world library: the quests, the
// merchants, the spawner runs, the pets, the removal of monsters, the visual events, a
// player's change of level and the field of view. Those layers install their functions
// here at start-up (server/level_seams.cpp); each entry's default answers as a server
// without that feature would (nothing is placed, nothing is sent, nobody is moved,
// nobody's view is refreshed).
#include <string>

struct LevelServices {
  // quests::add_basic_npc: a basic non-player character of the monster code at the cell,
  // answering with the reply.
  void (*add_basic_npc)(int x, int y, int level, int code, const std::string& name, const std::string& reply) =
      [](int, int, int, int, const std::string&, const std::string&) {};
  // quests::load_basic_npcs and quests::put_quest_npcs_on_level: the level's basic and
  // quest non-player characters, and the goal squares of its quests.
  void (*load_basic_npcs)(int level) = [](int) {};
  void (*put_quest_npcs_on_level)(int level) = [](int) {};
  // quests::add_quest_items_to_level: the kill targets and quest items of the quests that
  // use the level, placed on the level itself (instance -1) or on an instance made of it.
  void (*add_quest_items_to_level)(int level, int instance) = [](int, int) {};
  // The merchants of the level, made and placed.
  void (*load_merchants)(int level) = [](int) {};
  // One forced run of the level's spawners, the creatures made getting the script.
  void (*checkspawners)(int level, const std::string& script) = [](int, const std::string&) {};
  // Five such runs.
  void (*kickstart_spawners)(int level) = [](int) {};
  // The pet of the player in the slot, put on the level when it belongs there.
  void (*load_pet)(int slot, int level) = [](int, int) {};
  // The pet of the player (by id) saved and taken out of the world.
  void (*unload_pet)(int owner_id) = [](int) {};
  // The monster taken out of the world and freed.
  void (*remove_mob)(int id) = [](int) {};
  // A visual event at (x, y) on the level, for the players who can see it.
  void (*send_event)(int level, int actor, int x, int y, int type, int subtype, int tx, int ty) =
      [](int, int, int, int, int, int, int, int) {};
  // The server's own change of level for the player of the slot, to (x, y) of the level
  // (-1 -1: the level's own arrival square), made as his client's forced change to it
  // would be made; false when nothing was done (without the server's handlers only the
  // client's answer to the order moves him).
  bool (*move_player)(int slot, int level, int x, int y) = [](int, int, int, int) { return false; };
  // The views of every player on the level, or of the players who can see (x, y).
  void (*update_everyones_fov)(int level) = [](int) {};
  void (*update_everyones_fov_near)(int x, int y, int level) = [](int, int, int) {};
};

inline constinit LevelServices level_services;

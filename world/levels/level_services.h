#pragma once
// What the server level asks of the layers above the world library: the quests (basic
// non-player characters a feature file places). Those layers install their functions here
// at start-up; while one is missing, the call answers as a server without that feature
// would.
#include <functional>
#include <string>

struct LevelServices {
  // quests::add_basic_npc: a basic non-player character of the monster code at the cell,
  // answering with the reply.
  std::function<void(int x, int y, int level, int code, const std::string& name, const std::string& reply)>
      add_basic_npc;
};

extern LevelServices level_services;

void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& reply);

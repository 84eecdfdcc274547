#pragma once
// What the server level asks of the layers above the world library: the server core
// (single-player mode, its seconds clock) and the quests (basic non-player characters a
// feature file places). Those layers install their functions here at start-up; while one
// is missing, the call answers as a server without that feature would.
#include <functional>
#include <string>

struct LevelServices {
  // quests::add_basic_npc: a basic non-player character of the monster code at the cell,
  // answering with the reply.
  std::function<void(int x, int y, int level, int code, const std::string& name, const std::string& reply)>
      add_basic_npc;
  // The server runs for one local player.
  std::function<bool()> is_single_player;
  // The server clock in whole seconds (curr_s).
  std::function<int()> server_seconds;
};

extern LevelServices level_services;

void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& reply);
bool server_is_single_player();  // false while the server core has not said
int server_seconds();     // 0 likewise

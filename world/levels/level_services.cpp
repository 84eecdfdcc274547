/*
 * Wraps three of the installed services in plain functions that test the pointer first: a null
 * entry places nothing, answers false or answers 0.
 */
#include "world/levels/level_services.h"

LevelServices level_services;

void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& reply) {
  if (level_services.add_basic_npc) level_services.add_basic_npc(x, y, level, code, name, reply);
}

bool server_is_single_player() { return level_services.is_single_player ? level_services.is_single_player() : false; }

int server_seconds() { return level_services.server_seconds ? level_services.server_seconds() : 0; }

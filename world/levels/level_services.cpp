#include "world/levels/level_services.h"

LevelServices level_services;

void add_basic_npc(int x, int y, int level, int code, const std::string& name, const std::string& reply) {
  if (level_services.add_basic_npc) level_services.add_basic_npc(x, y, level, code, name, reply);
}

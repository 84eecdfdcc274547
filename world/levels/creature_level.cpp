#include "world/levels/creature_level.h"

namespace {

CreatureLevel* fake_level = nullptr;

}  // namespace

// Placeholder until the level table exists: no level is loaded.
CreatureLevel* get_creature_level(int) { return fake_level; }

void set_fake_creature_level(CreatureLevel* level) { fake_level = level; }
void clear_fake_creature_level() { fake_level = nullptr; }

/*
 * Looks a level up by number, unless a fake one is set to answer instead.
 */
#include "world/levels/creature_level.h"

#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// Borrowed: replacing or clearing it frees nothing.
CreatureLevel* fake_level = nullptr;

}  // namespace

CreatureLevel* get_creature_level(int n) { return fake_level ? fake_level : get_loaded_map(n); }

void set_fake_creature_level(CreatureLevel* level) { fake_level = level; }
void clear_fake_creature_level() { fake_level = nullptr; }

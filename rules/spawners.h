#pragma once
// The spawners of the levels, run from the once-a-second timers, the start-up kick-starts
// and scripts (the spawner list itself is the level's, world/levels/spawners.h).
#include <string>

// Runs the spawners of one level (-1: the next loaded level in turn); force ignores their
// timers, register_at_once puts new monsters in the registry's enumeration at once, and a
// non-empty script is called for every creature made. The level worked on, or -1 when
// nothing was made.
int checkspawners(int level, bool force, bool register_at_once, const std::string& script);
// Five forced runs of one level's spawners.
void kickstart_spawners(int level);

#pragma once
// The levels' share of the once-a-second timers: one loaded level a second gets its
// maintenance and is unloaded once nobody has used it for five minutes; instance levels
// in use keep their group and their parent level alive, and idle ones go after ten.

// The next level number the upkeep looks at; it walks the whole table in turn.
extern int unload_cursor;

// Maintenance and unloading of the level under the cursor; moves the cursor on.
void level_upkeep_step();
// Instance levels with players keep the other instances of their mapset and owner alive;
// every loaded instance keeps its parent level alive.
void keep_instances_alive();
// Unloads the instance levels that have been idle for ten minutes (or at once when they
// unload aggressively).
void unload_idle_instances();

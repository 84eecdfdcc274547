// PLACEHOLDERS until the server level and the loading and unloading of levels exist
// (see level_table.h): the table stays empty, so nothing is ever loaded or unloaded.
#include "world/levels/level_table.h"

int load_maps() { return 0; }
int load_map(int, bool, int) { return 2; }
int unload_map(int, int) { return 1; }
void unload_temp_map(int) {}
void delete_unused_random_maps() {}
bool is_arena_level(int) { return false; }

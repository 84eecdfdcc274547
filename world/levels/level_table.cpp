// PLACEHOLDERS until the level table and the server level exist (see level_table.h).
#include "world/levels/level_table.h"

CMap* get_loaded_map(int) { return nullptr; }
int map_file_number(int n) { return n; }
bool level_edited_by_script(int) { return false; }
bool is_betting_ring_level(int) { return false; }
int reset_player(int) { return 0; }

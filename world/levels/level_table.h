#pragma once
// The table of the server's loaded levels, as far as the level transfer needs it.
//
// PLACEHOLDERS: the level table and the server level are not built yet. Until they are,
// these answer as for a server with no level loaded, and nothing else is done.
class CMap;

// Level n when it lies inside the table and is loaded; null otherwise.
CMap* get_loaded_map(int n);
// The number of the level file a client keeps for level n: an instance shares the file
// number of the level it was copied from.
int map_file_number(int n);
// A script changed level n when it was loaded, so the client's copy must be replaced.
bool level_edited_by_script(int n);
bool is_betting_ring_level(int n);

// Sends the player to the configured reset level and its bind point.
int reset_player(int id);

#pragma once
// How the world changes at run time: temporary levels opened through a hole or a portal,
// the portals players open, and the changes scripts and staff make to loaded levels. Each
// takes level numbers and looks the levels up in the level table; a level number that
// names no loaded level makes the change do nothing (unloading and removing the hole or
// portal of a temporary level: level_table.h).
#include <string>

class Item;
class Sentient;

// A temporary level in the first free slot from 300 up: blank (type -1, 10 x 10) or
// generated (the other arguments go to SMap::mk_random), with its entrance at (x, y) on
// the parent level (none when parent is negative): a hole or a portal. It unloads
// `temp_map_time` minutes later. The new level's number; -2 when the entrance cell is
// taken or outside the parent (nothing is made).
int load_temp_map(int owner, int parent, int x, int y, int code, int type, bool hole, const std::string& tile_pairs,
                  const std::string& litter, int item_code, const std::string& name, const std::string& script);

// A town portal scroll: a portal at (x, y) on the level to the player's town and one back
// (with midnight, one portal to the midnight level and no partner). The player is told
// why when it fails; true when the portals were made.
bool create_town_portal(int player, int x, int y, int level, bool midnight);
// A portal of `owner` at (x, y) on the level to (dest_x, dest_y) on dest_level, without a
// partner. Nothing happens when the cell is taken.
void create_portal(int owner, int x, int y, int level, int dest_x, int dest_y, int dest_level);
// Every portal of `owner` on the loaded levels, and its partner, closes; how many of his
// closed.
int delete_all_portals(int owner);

// Copies level `source` into `target` at the offset: tiles (except where the source tile
// is keep_tile, when not 0), features, the top item of each pile and the spawners; saves
// the target and unloads the source. False when merged; true when refused (a file of the
// target that has not been read yet included, SMap::items_held).
bool merge_maps(int target, int source, int dx, int dy, int keep_tile);
// Sets a cell's tile and tells the players on the level ("N t x y level tile"); the level
// file is rewritten by save_edited_levels. 0; 1 for a level not loaded, a tile that is no
// map tile or a cell outside.
int set_and_send_new_tile(int x, int y, int level, int tile);
// The top item of the cell's pile becomes the item.
void map_set_item_code(int x, int y, int level, const Item& item);
// Items that lie on the level until it unloads (never saved).
void map_add_item(int x, int y, int level, const Item& item, int qty);
// Sets the cell's feature value (a negative value toggles 0 and 1) and stamps it with the
// time; 0, or 1 when there is no feature or level.
int reset_trigger(int x, int y, int level, int value);
// A creature switches between one cell and the two-by-two footprint.
void toggle_large(Sentient* s);

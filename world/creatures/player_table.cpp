// The server's five player records and their inventories, built once at start-up and
// reused by every connection that takes the slot; and the rule switches the server sets
// from its configuration (the client receives them at login).
#include "world/creatures/player.h"

Player player_table[MAX_PLAYERS];
ItemList player_inventories[MAX_PLAYERS];

bool PLAYER_LEVELS = false;
float STAT_VALUE = 1.0f;
bool PERMADEATH = false;
bool disable_level_req = false;
bool enforced_pvp = false;
int enforced_pvp_min_level = 0;
bool armour_scales_with_skill = false;
int client_turn_delay = 200;

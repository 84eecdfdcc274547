#pragma once
// Questions about the players in the game, asked by the timers, the senders and the rules.
// A player is in the game from the login (in_use) to the removal; a dungeon master who
// logged on hidden is left out of what the others are shown.
#include <vector>

#include "world/creatures/lookups.h"  // same_party

class Player;

// The record of slot 0-4 when its player is in the game; null otherwise.
Player* in_game_player(int slot);
// The same when the player's client has also finished loading (ready for broadcasts).
Player* ready_player(int slot);
// The player in the game, alive and on the level; null otherwise (a script may have moved,
// killed or removed him).
Player* alive_on_level(int slot, int level);
// A dungeon master who logged on hidden.
bool is_hidden_dm(const Player& p);

// The players in the game, hidden dungeon masters only when include_hidden.
int count_players_online(bool include_hidden);
// Fills `ids` with the slots of the players in the game on the level; their number.
int get_players_on_level(int level, std::vector<int>& ids);

// Sends each in-game player the text queued for him during the monster tick as one message;
// then every slot's queue is emptied, sent or not.
void flush_pending_player_lines();

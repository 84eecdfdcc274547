#pragma once
// Kill records: how many of each monster every character killed on each day and server,
// kept in the database's kills table for the web pages that rank them.
#include <string>

// Hands the player's kills counted since the last call (Player::kills: "<monster code>::
// <name>" -> count) to the database's thread, which adds them to today's rows in one
// transaction (a write of 11 ms or more is logged). The count is emptied at once; what
// could not be stored goes back to the player, when he is still in the game, for the next
// try. Without a connection the count stays.
void update_kills(int slot);
// Deletes every kill record of the character on this server (a character gone for good).
void delete_kill_records(const std::string& name);

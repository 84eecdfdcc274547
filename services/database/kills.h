#pragma once
// Kill records: how many of each monster every character killed on each day and server,
// kept in the database's kills table for the web pages that rank them.
#include <cstdint>
#include <string>

// Adds the player's kills counted since the last call (Player::kills: "<monster code>::<name>"
// -> count) to today's rows, in one transaction, and empties the count once they are stored.
// The milliseconds it took (0 when there was nothing to write); a write of 11 ms or more is
// logged.
int64_t update_kills(int slot);
// Deletes every kill record of the character on this server (a character gone for good).
void delete_kill_records(const std::string& name);

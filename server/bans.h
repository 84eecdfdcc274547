#pragma once
// Banning a player who is in the game.
//
// PLACEHOLDER (bans_placeholder.cpp): the ban file is not built yet. Until it is, a ban
// only removes the player (nothing is written, nobody is told).
#include <string>

void ban_player(int slot, const std::string& banned_by, const std::string& reason);

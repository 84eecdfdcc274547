#pragma once
// What a non-player character says: the reply it finds for a player's keyword (its chat
// script, the conversation table with its actions, its default reply, three questions every
// character answers, then the replies every character shares). How the reply reaches the
// players is npc_reply.h.
#include <string>

class Monster;

// The character's reply to what the player said; "" when an action (a quest or a script)
// has spoken for itself. The character may be gone afterwards: look it up again.
std::string get_npc_line(int player, const std::string& keyword, Monster* npc);

#pragma once
// Everything a player says: speech to the players near him, the global, party, clan and
// trade channels, words to a non-player character (and a dungeon master teaching one a
// keyword), orders to his pet, the speech of a creature a staff member possesses, and the
// relay of global speech to the game's other servers.
#include <string>

// `channel` one of the CHANNEL_ letters (chat_text.h); `npc_id` 0, or the id of the
// character he speaks to.
void chat(int player_id, const std::string& text, char channel, int npc_id);

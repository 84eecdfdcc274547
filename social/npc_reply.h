#pragma once
// How a non-player character's line reaches the players: an optional lead line before
// "::", a yes-or-no question marked by the lead line "PROMPT", and the keywords the player
// may click.
#include <string>
#include <vector>

class Monster;

// The name under which the conversation table keeps the lines every character shares.
constexpr const char* ALL_NPCS = "*";

// The character's line to the player (slot 0-4), or with -1 to every player on its level
// who can see it (the whole level when the level is a ring).
void send_npc_reply(int player, const std::string& text, Monster* npc);
// Every whole-word occurrence of each keyword, in any case, opens a clickable keyword and
// ends with the colour of the alignment.
std::string highlight_keywords(char alignment, const std::string& text, const std::vector<std::string>& keywords);

#pragma once
// What a non-player character says: the reply it finds for a player's keyword (its chat
// script, the conversation table with its actions, its default reply, three questions every
// character answers, then the replies every character shares), and how any of its lines
// reaches the players: an optional lead line before "::", a yes-or-no question marked by
// the lead line "PROMPT", and the keywords the player may click.
#include <string>
#include <vector>

class Monster;

// The character's reply to what the player said; "" when an action (a quest or a script)
// has spoken for itself. The character may be gone afterwards: look it up again.
std::string get_npc_line(int player, const std::string& keyword, Monster* npc);
// The character's line to the player (slot 0-4), or with -1 to every player on its level
// who can see it (the whole level when the level is a ring).
void send_npc_reply(int player, const std::string& text, Monster* npc);
// Every whole-word occurrence of each keyword, in any case, opens a clickable keyword and
// ends with the colour of the alignment.
std::string highlight_keywords(char alignment, const std::string& text, const std::vector<std::string>& keywords);

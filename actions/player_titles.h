#pragma once
// The titles a player chooses among: the player's `title` field holds a selector and the
// custom titles granted to him, "::" between them (or one old-style title, or nothing).
#include <string>

// Selects skill title n (kind "S") or custom title n (any other kind), keeps the custom
// titles, sends the shown title and tells the player what it now is.
void set_player_title(int id, const std::string& kind, int n);
// Adds a custom title and shows it. A title holding a line break would split the player
// file's line: it is refused and nothing is stored (false).
bool add_player_title(int id, const std::string& title);

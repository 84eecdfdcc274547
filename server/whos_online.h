#pragma once
// The who-is-online file ("whosonline.txt" in the server's etc folder): one line per player
// in the game, rewritten every minute for outside readers and emptied at shutdown.
#include <string>

class Player;

// The player's line: the name, with the level (when levels are shown) and "afk" after five
// idle minutes in brackets.
std::string whos_online_line(const Player& p);
// Rewrites the file with every player in the game except hidden dungeon masters. A file
// that cannot be written is left as it was.
void write_whos_online();
// Leaves the file empty.
void empty_whos_online();

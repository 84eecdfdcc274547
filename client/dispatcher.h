#pragma once
// The handling of the server's lines after the login.
#include <string>

// Handles one line. True only when the data files were reloaded and dat/common.cfg could
// not be read again: the program must end.
bool process_pkt(const std::string& line);

// Saves the visited-area memory of the level in play, when its file lacks it (as play
// ends); nothing before a level of the play cycle is entered.
void save_map_memory();

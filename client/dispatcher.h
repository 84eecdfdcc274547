#pragma once
// The handling of the server's lines after the login.
#include <string>

// Handles one line. True only when the data files were reloaded and dat/common.cfg could
// not be read again: the program must end.
bool process_pkt(const std::string& line);

// Saves the visited-area memory of the current level (when a level is left and when play
// ends).
void save_map_memory();

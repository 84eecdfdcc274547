#pragma once
// The game-master and dungeon-master lists of the server's data folder.
//
// PLACEHOLDER (staff_lists_placeholder.cpp): not built yet; nothing is read.

// Reads both lists; the number of the two files that could not be opened.
int load_staff_lists();

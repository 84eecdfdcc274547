#pragma once
// Mapsets: groups of instance levels that belong together (a dungeon of several floors),
// so that a player on one floor keeps the others of the group alive. Read from
// "mapsets.txt" in the server's sdat folder: one group per line, level numbers separated
// by commas.

#include <set>
#include <string>
#include <vector>

// The groups of the file's lines: each line trimmed, empty ones skipped, every
// comma-separated field read as a decimal number (one that is no number counts as 0).
std::vector<std::set<int>> parse_mapsets(const std::vector<std::string>& lines);

// True when some group holds both levels; false when none does or the file is missing.
bool same_mapset(int a, int b);

// Forgets the groups read, so that the next question reads the file again (tests).
void forget_mapsets();

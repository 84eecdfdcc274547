#pragma once
// The names of the server's levels, read from the level files once and kept: commands and
// scripts show them without loading a level.
#include <string>
#include <vector>

constexpr int MAP_NAME_SLOTS = 300;  // level files 0..299; higher numbers are instances

// The names of the level files "lvl%03d.map" in `folder`, one per level number 0..299,
// underscores shown as blanks; the empty text where a file is missing.
std::vector<std::string> read_map_names(const std::string& folder);

// The name of level file `level` from the server's level folder, built on the first call
// and never rebuilt; the empty text outside 0..299.
std::string get_map_name(int level);

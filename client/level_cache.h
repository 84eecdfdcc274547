#pragma once
// The client's cache folder "cmaps/": the level files servers sent ("lvlNNN.map") and what
// each character explored of each level ("<name>.<level>.mm"). A server decides which
// levels and how many, so the folder is held to a bound in bytes and in files (client.cfg
// `map_cache_bytes` and `map_cache_files`): past it the files used longest ago go first,
// never those of the level in play. The copy of the level in play follows the server's
// tile lines in memory and reaches its file once per stretch of changes (see
// write_changed_level), not once per line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uintmax_t DEFAULT_MAP_CACHE_BYTES = 128ull * 1024 * 1024;
constexpr size_t DEFAULT_MAP_CACHE_FILES = 2000;

struct LevelCacheBounds {
  uintmax_t bytes;
  size_t files;
};
// The configured bounds, the defaults where client.cfg gives no positive number.
LevelCacheBounds level_cache_bounds();

// Removes the cache's oldest files (by the time they were last written or used) until it
// holds its bounds; the files of `keep` stay whatever their age. Only the cache's own files
// count: level files and explored areas.
void trim_level_cache(const std::vector<std::string>& keep);
// A cache file just read counts as new.
void mark_cache_file_used(const std::string& path);

// The character whose explored areas are read and written: the name the player logged in
// with, whatever names the server gives him afterwards.
void set_explorer(const std::string& character);
const std::string& explorer();

// The level in play changed (a tile line): its file is behind.
void note_level_changed();
// A new play cycle: no change of the last one's level is written.
void forget_level_changes();
// Writes the level in play to its file when it changed since the last write: at a level
// change, at the end of play and every few seconds of play (the main loop's timer), so
// that a flood of tile lines costs a write per stretch, not one per line. True when it
// wrote.
bool write_changed_level();
// The writes made so far: counted for the tests and the benchmark.
extern int64_t level_cache_writes;

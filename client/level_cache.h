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
#include <string_view>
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
// count: level files and explored areas by the names the client gives them, never a link;
// and only one that holds what the client writes (a level file, an explored area's mark)
// is removed, so that a user's file of such a name stays.
void trim_level_cache(const std::vector<std::string>& keep);
// A cache file just read counts as new.
void mark_cache_file_used(const std::string& path);

// The character whose explored areas are read and written: the name the player logged in
// with, whatever names the server gives him afterwards.
void set_explorer(const std::string& character);
const std::string& explorer();

// An explored-area file: this mark, then the grid compressed.
constexpr std::string_view EXPLORED_AREA_MARK = "ZZZ:::";
// The characters of a character's name that its explored-area files' names keep (any
// other becomes '_').
bool kept_in_file_name(char c);

// The explored-area file as this client last wrote or read it: its name and the checksum
// of its grid. A grid its file holds already is not written again (another explorer
// forgets it).
bool explored_area_on_disk(const std::string& path, uint32_t grid_crc);
void note_explored_area_on_disk(const std::string& path, uint32_t grid_crc);

// The level in play changed (a tile line): its file is behind.
void note_level_changed();
bool level_has_changes();
// A new play cycle: no change of the last one's level is written.
void forget_level_changes();
// Writes the level in play to its file when it changed since the last write: at a level
// change, at the end of play and every few seconds of play (the main loop's timer), so
// that a flood of tile lines costs a write per stretch, not one per line, whatever other
// lines come between them (a level line naming the level in play enters it from memory).
// True when it wrote.
bool write_changed_level();
// The writes made so far: counted for the tests and the benchmark.
extern int64_t level_cache_writes;

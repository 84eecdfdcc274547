#pragma once
// The client's cache folder "cmaps/": the level files servers sent ("lvlNNN.map") and what
// each character explored of each level ("<name>.<level>.mm"). A server decides which
// levels and how many, so the folder is held to a bound in bytes and in files (client.cfg
// `map_cache_bytes` and `map_cache_files`): past it the files used longest ago go first,
// never those of the level in play. The copy of the level in play follows the server's
// tile lines in memory and reaches its file once per stretch of changes (see
// write_changed_level), not once per line; a level left, and what was explored of it, wait
// in memory for the same pace (see hold_cache_file), not written at each change of level.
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
// count: level files and explored areas by the names the client gives them, never a link,
// that hold what the client writes (a level file, an explored area's mark), so that a
// user's file of such a name stays and takes none of the bound. The log says whether the
// cache holds its bounds once trimmed (the files of `keep` may pass them).
void trim_level_cache(const std::vector<std::string>& keep);
// Writes a file of the cache in place of the old one, whole or not at all; false (and
// logged) when it could not.
bool write_cache_file(const std::string& path, const std::string& bytes);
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

// The level in play: the map entered last in this play cycle (none before the first entry
// of a cycle), entered from bytes of checksum `crc`: its file, or the changes of a level
// left that waited in memory (`changed`: its file is behind them).
void note_level_entered(int map, uint32_t crc, bool changed);
bool is_level_in_play(int map);
// The level in play changed (a tile line): its file is behind.
void note_level_changed();
bool level_has_changes();
// The checksum of the level in play as its file would hold it now: known from its entry and
// its last write, reckoned once per stretch of changes.
uint32_t level_in_play_checksum();
// The level in play is left for another: its changes wait in memory for their write (see
// hold_cache_file); its file, unchanged, counts as used.
void hold_level_left();
// A new play cycle: no level is in play, and no change of the last one's level is written.
void forget_level_in_play();
// Writes the level in play to its file when it changed since the last write: at the end of
// play and every few seconds of play (the main loop's timer), so that a flood of tile lines
// costs a write per stretch, not one per line, whatever other lines come between them (a
// level line naming the level in play reads nothing). True when it wrote.
bool write_changed_level();

// Files of the cache that wait in memory for their write: the changes of the levels left
// and what the player explored of them, so that a change of level writes nothing, at any
// rate the server changes them. They are written with the level in play's changes (at the
// main loop's pace and as play ends) unless entered again first, which takes them back. At
// most MAX_HELD_FILES files of MAX_HELD_BYTES in all wait: past either, the oldest level
// (else the oldest explored area) is dropped unwritten, so that the pace holds however
// many levels a server sends; a level dropped is asked for again when next entered, its
// file being behind the server's copy.
constexpr size_t MAX_HELD_FILES = 64;
constexpr size_t MAX_HELD_BYTES = 32u * 1024 * 1024;
enum class HeldKind { LEVEL, EXPLORED_AREA };
void hold_cache_file(HeldKind kind, const std::string& path, std::string bytes);
// The bytes waiting for `path` and their checksum; null when none wait.
const std::string* held_cache_file(const std::string& path, uint32_t* crc = nullptr);
// Takes the bytes waiting for `path` out of the wait ("" when none): they are in play again.
std::string take_held_cache_file(const std::string& path);
// A new copy from the server makes what waited for `path` moot.
void drop_held_cache_file(const std::string& path);
// Writes every file that waits; true when it wrote any. A file that could not be written
// waits for the next time.
bool write_held_cache_files();
// Drops what waits, unwritten: the client's state as a program starts with it.
void forget_held_cache_files();

// The writes of level files made so far, and the times a whole level was read or checked
// (a file loaded, its checksum reckoned, the bytes of the level in play made for one):
// counted for the tests and the benchmark.
extern int64_t level_cache_writes;
extern int64_t level_readings;

#include "client/level_cache.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "client/local_player.h"
#include "client/world_messages.h"
#include "common/config.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/net/transfer.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/directory.h"
#include "world/levels/cmap.h"

int64_t level_cache_writes = 0;
int64_t level_readings = 0;

namespace {

namespace fs = std::filesystem;

constexpr const char* CACHE_FOLDER = "cmaps";

std::string explorer_name;

// The level in play and what its file lacks.
struct LevelInPlay {
  int map = -1;  // none
  bool changed = false;
  bool crc_known = false;
  uint32_t crc = 0;  // as its file would hold it, when known
};
LevelInPlay in_play;

struct HeldFile {
  HeldKind kind;
  std::string path;
  std::string bytes;
  uint32_t crc;
  int64_t held_ms;  // when its level was left: its last use
};
std::vector<HeldFile> held_files;  // oldest first
size_t held_bytes = 0;
// Files dropped past the hold since the log last said so.
int dropped_unwritten = 0;

struct ExploredAreaOnDisk {
  std::string path;
  uint32_t grid_crc = 0;
};
ExploredAreaOnDisk explored_on_disk;

// The names the client gives its files there: "lvl<level>.map" and "<name>.<level>.mm",
// the name of letters, digits, '_' and '-' and the level as "%03d" prints it. A writer's
// temporaries and any other name a user gives a file there are left alone.
bool is_cache_name(std::string_view name) {
  constexpr std::string_view level_head = "lvl", level_tail = ".map", area_tail = ".mm";
  if (name.starts_with(level_head) && name.ends_with(level_tail) && name.size() > level_head.size() + level_tail.size())
    return is_printed_level_number(name.substr(level_head.size(), name.size() - level_head.size() - level_tail.size()));
  if (!name.ends_with(area_tail)) return false;
  name.remove_suffix(area_tail.size());
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !is_printed_level_number(name.substr(dot + 1))) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot), kept_in_file_name);
}

struct CacheFile {
  fs::path path;
  uintmax_t size;
  fs::file_time_type used;
};

// Files of the cache's names, never a link (whatever it points to is not the client's).
std::vector<CacheFile> cache_files() {
  std::vector<CacheFile> files;
  std::error_code error;
  for (fs::directory_iterator it(CACHE_FOLDER, error), end; !error && it != end; it.increment(error)) {
    std::error_code gone;
    if (it->symlink_status(gone).type() != fs::file_type::regular || !is_cache_name(it->path().filename().string()))
      continue;
    const uintmax_t size = it->file_size(gone);
    const fs::file_time_type used = it->last_write_time(gone);
    if (!gone) files.push_back({it->path(), size, used});
  }
  return files;
}

// Whether a file of a cache name holds what the client writes there: a level file (its
// header names a level whose bound the file keeps) or an explored area (its mark). A
// user's note that only borrows such a name stays.
bool holds_what_the_client_writes(const CacheFile& f) {
  std::ifstream in(f.path, std::ios::binary);
  std::string head(LEVEL_FILE_HEAD_BYTES, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  if (f.path.extension() == ".mm") return head.starts_with(EXPLORED_AREA_MARK);
  return level_file_head_within_bound(head, f.size);
}

// A held file is written late but was last used when its level was left: the trim, which
// removes the files used longest ago first, must not take it for newer than the levels
// entered since.
void date_to_its_use(const HeldFile& f) {
  const int64_t since_ms = std::max<int64_t>(0, platform::now_ms() - f.held_ms);
  std::error_code error;
  fs::last_write_time(f.path, fs::file_time_type::clock::now() - std::chrono::milliseconds(since_ms), error);
}

// Past the hold the file left longest ago goes unwritten, a level before any explored
// area: the server sends a level again when its copy here is behind, while what was
// explored of one is kept nowhere else. Written instead, each change of level past the
// hold would cost a whole level file and its flush to the disk.
void drop_past_the_hold() {
  while (held_files.size() > MAX_HELD_FILES || held_bytes > MAX_HELD_BYTES) {
    auto dropped = std::find_if(held_files.begin(), held_files.end(),
                                [](const HeldFile& f) { return f.kind == HeldKind::LEVEL; });
    if (dropped == held_files.end()) dropped = held_files.begin();
    held_bytes -= dropped->bytes.size();
    held_files.erase(dropped);
    ++dropped_unwritten;
  }
}

bool write_held_file(const HeldFile& f) {
  if (!write_cache_file(f.path, f.bytes)) return false;
  date_to_its_use(f);
  if (f.kind == HeldKind::LEVEL) ++level_cache_writes;
  return true;
}

}  // namespace

bool write_cache_file(const std::string& path, const std::string& bytes) {
  if (platform::make_directories(CACHE_FOLDER) && platform::write_file_atomically(path, bytes)) return true;
  writelog("could not write %s", path.c_str());
  return false;
}

LevelCacheBounds level_cache_bounds() {
  const int bytes = client_config.get_int("map_cache_bytes");
  const int files = client_config.get_int("map_cache_files");
  return {bytes > 0 ? static_cast<uintmax_t>(bytes) : DEFAULT_MAP_CACHE_BYTES,
          files > 0 ? static_cast<size_t>(files) : DEFAULT_MAP_CACHE_FILES};
}

void trim_level_cache(const std::vector<std::string>& keep) {
  const LevelCacheBounds bounds = level_cache_bounds();
  std::vector<CacheFile> files = cache_files();
  const auto within = [&bounds](uintmax_t bytes, size_t count) { return bytes <= bounds.bytes && count <= bounds.files; };
  uintmax_t bytes = 0;
  for (const CacheFile& f : files) bytes += f.size;
  if (within(bytes, files.size())) return;
  // Only what the client wrote counts: a user's file of a cache name stays, and so takes no
  // room of the cache's. Its heads are read only once the names alone pass the bound.
  std::erase_if(files, [](const CacheFile& f) { return !holds_what_the_client_writes(f); });
  bytes = 0;
  for (const CacheFile& f : files) bytes += f.size;
  size_t count = files.size();
  if (within(bytes, count)) return;
  std::sort(files.begin(), files.end(), [](const CacheFile& a, const CacheFile& b) {
    return a.used != b.used ? a.used < b.used : a.path < b.path;
  });
  int removed = 0;
  for (const CacheFile& f : files) {
    if (within(bytes, count)) break;
    const bool kept = std::any_of(keep.begin(), keep.end(), [&f](const std::string& k) { return fs::path(k) == f.path; });
    std::error_code error;
    if (kept || !fs::remove(f.path, error)) continue;
    bytes -= f.size;
    --count;
    ++removed;
  }
  if (within(bytes, count))
    writelog("the level cache holds its bound of %zu files and %ju bytes: %d older files removed, %zu files of %ju bytes kept",
             bounds.files, bounds.bytes, removed, count, bytes);
  else
    writelog("the level cache is past its bound of %zu files and %ju bytes: %d older files removed, %zu files of %ju "
             "bytes left that are in use or could not be removed",
             bounds.files, bounds.bytes, removed, count, bytes);
}

void mark_cache_file_used(const std::string& path) {
  std::error_code error;
  fs::last_write_time(path, fs::file_time_type::clock::now(), error);
}

bool kept_in_file_name(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

void set_explorer(const std::string& character) {
  explorer_name = character;
  explored_on_disk = {};
}

const std::string& explorer() { return explorer_name; }

bool explored_area_on_disk(const std::string& path, uint32_t grid_crc) {
  return !explored_on_disk.path.empty() && explored_on_disk.path == path && explored_on_disk.grid_crc == grid_crc;
}

void note_explored_area_on_disk(const std::string& path, uint32_t grid_crc) { explored_on_disk = {path, grid_crc}; }

void note_level_entered(int map, uint32_t crc, bool changed) { in_play = {map, changed, true, crc}; }

bool is_level_in_play(int map) { return in_play.map >= 0 && in_play.map == map && !cmap.tile_grid.empty(); }

void note_level_changed() {
  in_play.changed = true;
  in_play.crc_known = false;
}

bool level_has_changes() { return in_play.changed; }

uint32_t level_in_play_checksum() {
  if (!in_play.crc_known) {
    ++level_readings;
    const std::string bytes = cmap.level_file_bytes();
    in_play.crc = crc32_bzip2(bytes.data(), bytes.size());
    in_play.crc_known = true;
  }
  return in_play.crc;
}

void hold_level_left() {
  if (in_play.map < 0) return;
  if (in_play.changed && cmap.level >= 0 && !cmap.tile_grid.empty())
    hold_cache_file(HeldKind::LEVEL, cmap.get_filename(), cmap.level_file_bytes());
  else
    mark_cache_file_used(cmap.get_filename());
  in_play = {};
}

void forget_level_in_play() { in_play = {}; }

bool write_changed_level() {
  if (!in_play.changed || cmap.level < 0 || cmap.tile_grid.empty()) return false;
  const std::string bytes = cmap.level_file_bytes();
  // A write that failed is tried again at the next pace.
  if (!write_cache_file(cmap.get_filename(), bytes)) return false;
  in_play.changed = false;
  in_play.crc = crc32_bzip2(bytes.data(), bytes.size());
  in_play.crc_known = true;
  ++level_cache_writes;
  trim_level_cache({cmap.get_filename(), map_memory_file_name()});
  return true;
}

void hold_cache_file(HeldKind kind, const std::string& path, std::string bytes) {
  drop_held_cache_file(path);
  const uint32_t crc = crc32_bzip2(bytes.data(), bytes.size());
  held_bytes += bytes.size();
  held_files.push_back({kind, path, std::move(bytes), crc, platform::now_ms()});
  drop_past_the_hold();
}

const std::string* held_cache_file(const std::string& path, uint32_t* crc) {
  for (const HeldFile& f : held_files)
    if (f.path == path) {
      if (crc) *crc = f.crc;
      return &f.bytes;
    }
  return nullptr;
}

std::string take_held_cache_file(const std::string& path) {
  for (auto it = held_files.begin(); it != held_files.end(); ++it)
    if (it->path == path) {
      std::string bytes = std::move(it->bytes);
      held_bytes -= bytes.size();
      held_files.erase(it);
      return bytes;
    }
  return "";
}

void drop_held_cache_file(const std::string& path) { take_held_cache_file(path); }

bool write_held_cache_files() {
  if (dropped_unwritten > 0) {
    writelog("%d files of the level cache waiting past its hold of %zu files and %zu bytes were dropped unwritten",
             dropped_unwritten, MAX_HELD_FILES, MAX_HELD_BYTES);
    dropped_unwritten = 0;
  }
  if (held_files.empty()) return false;
  std::vector<HeldFile> failed;
  for (HeldFile& f : held_files)
    if (!write_held_file(f)) failed.push_back(std::move(f));
  const bool wrote = failed.size() < held_files.size();
  held_files = std::move(failed);
  held_bytes = 0;
  for (const HeldFile& f : held_files) held_bytes += f.bytes.size();
  if (wrote) trim_level_cache({cmap.get_filename(), map_memory_file_name()});
  return wrote;
}

void forget_held_cache_files() {
  held_files.clear();
  held_bytes = 0;
  dropped_unwritten = 0;
}

#include "client/level_cache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "client/local_player.h"
#include "client/world_messages.h"
#include "common/config.h"
#include "common/log.h"
#include "common/net/transfer.h"
#include "world/levels/cmap.h"

int64_t level_cache_writes = 0;

namespace {

namespace fs = std::filesystem;

constexpr const char* CACHE_FOLDER = "cmaps";

std::string explorer_name;
bool level_changed = false;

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

}  // namespace

LevelCacheBounds level_cache_bounds() {
  const int bytes = client_config.get_int("map_cache_bytes");
  const int files = client_config.get_int("map_cache_files");
  return {bytes > 0 ? static_cast<uintmax_t>(bytes) : DEFAULT_MAP_CACHE_BYTES,
          files > 0 ? static_cast<size_t>(files) : DEFAULT_MAP_CACHE_FILES};
}

void trim_level_cache(const std::vector<std::string>& keep) {
  const LevelCacheBounds bounds = level_cache_bounds();
  std::vector<CacheFile> files = cache_files();
  uintmax_t bytes = 0;
  for (const CacheFile& f : files) bytes += f.size;
  size_t count = files.size();
  if (bytes <= bounds.bytes && count <= bounds.files) return;
  std::sort(files.begin(), files.end(), [](const CacheFile& a, const CacheFile& b) {
    return a.used != b.used ? a.used < b.used : a.path < b.path;
  });
  int removed = 0;
  for (const CacheFile& f : files) {
    if (bytes <= bounds.bytes && count <= bounds.files) break;
    const bool kept = std::any_of(keep.begin(), keep.end(), [&f](const std::string& k) { return fs::path(k) == f.path; });
    std::error_code error;
    if (kept || !holds_what_the_client_writes(f) || !fs::remove(f.path, error)) continue;
    bytes -= f.size;
    --count;
    ++removed;
  }
  writelog("the level cache holds its bound of %zu files and %ju bytes: %d older files removed, %zu files of %ju bytes kept",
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

void note_level_changed() { level_changed = true; }

bool level_has_changes() { return level_changed; }

void forget_level_changes() { level_changed = false; }

bool write_changed_level() {
  if (!level_changed) return false;
  level_changed = false;
  if (cmap.level < 0 || cmap.tile_grid.empty() || cmap.save_map() != 0) return false;
  ++level_cache_writes;
  trim_level_cache({cmap.get_filename(), map_memory_file_name()});
  return true;
}

#include "client/level_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "client/local_player.h"
#include "client/world_messages.h"
#include "common/config.h"
#include "common/log.h"

int64_t level_cache_writes = 0;

namespace {

namespace fs = std::filesystem;

constexpr const char* CACHE_FOLDER = "cmaps";

std::string explorer_name;
bool level_changed = false;

bool ends_with(const std::string& name, const std::string& end) {
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// The cache's own files: levels and explored areas (a writer's temporaries and anything a
// user put there are left alone).
bool is_cache_file(const std::string& name) {
  return (name.compare(0, 3, "lvl") == 0 && ends_with(name, ".map")) || ends_with(name, ".mm");
}

struct CacheFile {
  fs::path path;
  uintmax_t size;
  fs::file_time_type used;
};

std::vector<CacheFile> cache_files() {
  std::vector<CacheFile> files;
  std::error_code error;
  for (fs::directory_iterator it(CACHE_FOLDER, error), end; !error && it != end; it.increment(error)) {
    std::error_code gone;
    if (!it->is_regular_file(gone) || !is_cache_file(it->path().filename().string())) continue;
    const uintmax_t size = it->file_size(gone);
    const fs::file_time_type used = it->last_write_time(gone);
    if (!gone) files.push_back({it->path(), size, used});
  }
  return files;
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
    if (kept || !fs::remove(f.path, error)) continue;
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

void set_explorer(const std::string& character) { explorer_name = character; }

const std::string& explorer() { return explorer_name; }

void note_level_changed() { level_changed = true; }

void forget_level_changes() { level_changed = false; }

bool write_changed_level() {
  if (!level_changed) return false;
  level_changed = false;
  if (cmap.level < 0 || cmap.tile_grid.empty() || cmap.save_map() != 0) return false;
  ++level_cache_writes;
  trim_level_cache({cmap.get_filename(), map_memory_file_name()});
  return true;
}

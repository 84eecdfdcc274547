// The explored-area memory: which cells of a level the player has seen, kept per
// character (the one the player logged in as) and level between visits, and written only
// when the grid differs from what its file holds. The file holds "ZZZ:::" and the grid's
// bytes compressed; an older form holds the bytes as they are.
#include <algorithm>
#include <cstring>
#include <string>

#include "client/dispatcher.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/ui.h"
#include "client/world_messages.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "platform/textfile.h"

namespace {

// The level whose explored area the display's grid holds: none (-1) until a level of the
// play cycle is entered, and again once it is left.
int area_level = -1;

uint32_t grid_checksum(const uint8_t* grid) { return crc32_bzip2(grid, DisplayOps::MAP_MEMORY_BYTES); }

// The grid as its file holds it; "" when it cannot be packed.
std::string area_file_bytes(const uint8_t* grid) {
  const std::string packed = deflate(std::string_view(reinterpret_cast<const char*>(grid), DisplayOps::MAP_MEMORY_BYTES));
  return packed.empty() ? "" : std::string(EXPLORED_AREA_MARK) + packed;
}

// The cells of an explored-area file (of either form) into the grid, the rest cleared.
void read_area_file_bytes(std::string cells, uint8_t* grid) {
  std::memset(grid, 0, DisplayOps::MAP_MEMORY_BYTES);
  if (std::string_view(cells).substr(0, EXPLORED_AREA_MARK.size()) == EXPLORED_AREA_MARK)
    cells = inflate(cells.substr(EXPLORED_AREA_MARK.size()));
  std::memcpy(grid, cells.data(), std::min(cells.size(), DisplayOps::MAP_MEMORY_BYTES));
}

}  // namespace

std::string map_memory_file_name(int level) {
  std::string name = explorer().substr(0, explorer().find('['));
  for (char& c : name)
    if (!kept_in_file_name(c)) c = '_';
  return sprintf_to_string("cmaps/%s.%03d.mm", name.c_str(), level);
}

std::string map_memory_file_name() { return map_memory_file_name(cmap.level); }

void save_map_memory() {
  TraceScope ts("save map memory", false);
  if (area_level < 0) return;
  const uint8_t* grid = display().map_memory();
  const std::string path = map_memory_file_name(area_level);
  const uint32_t crc = grid_checksum(grid);
  if (explored_area_on_disk(path, crc)) return;
  const std::string bytes = area_file_bytes(grid);
  if (bytes.empty()) return;
  if (!write_cache_file(path, bytes)) return;
  note_explored_area_on_disk(path, crc);
  trim_level_cache({path, cmap.get_filename()});
}

void hold_map_memory() {
  if (area_level < 0) return;
  const uint8_t* grid = display().map_memory();
  const std::string path = map_memory_file_name(area_level);
  area_level = -1;
  if (explored_area_on_disk(path, grid_checksum(grid))) return;
  std::string bytes = area_file_bytes(grid);
  if (!bytes.empty()) hold_cache_file(HeldKind::EXPLORED_AREA, path, std::move(bytes));
}

void load_map_memory() {
  TraceScope ts("load map memory", false);
  uint8_t* grid = display().map_memory();
  area_level = cmap.level;
  const std::string path = map_memory_file_name(area_level);
  // What was explored of a level left a moment ago may still wait for its file.
  const std::string waiting = take_held_cache_file(path);
  if (!waiting.empty()) {
    read_area_file_bytes(waiting, grid);
    note_explored_area_on_disk("", 0);
    return;
  }
  const std::optional<std::string> bytes = platform::read_binary_file(path);
  std::memset(grid, 0, DisplayOps::MAP_MEMORY_BYTES);
  if (bytes) {
    mark_cache_file_used(path);
    read_area_file_bytes(*bytes, grid);
  }
  // A level without a file is as unexplored as its grid: nothing to write until it changes.
  note_explored_area_on_disk(path, grid_checksum(grid));
}

void start_unexplored_area() {
  display().clear_map_memory();
  area_level = cmap.level;
  drop_held_cache_file(map_memory_file_name(area_level));
  note_explored_area_on_disk("", 0);
}

void forget_explored_area() { area_level = -1; }

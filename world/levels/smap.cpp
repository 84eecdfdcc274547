/*
 * Sets up and frees a level, and holds helpers its other operations share: the check that refuses
 * a change outside the level, and the step that hands a file's pieces over to be written.
 */
#include "world/levels/smap.h"

#include <cerrno>
#include <cstring>

#include "common/log.h"
#include "common/utils.h"
#include "platform/directory.h"
#include "platform/state_store.h"

SMap::SMap() {
  last_used = game_time;
  // Server levels live in the server's own folder; a configuration with a folder suffix
  // keeps a set of levels of its own.
  map_dir = "smaps" + server_dir_suffix;
  width = 0;
  height = 0;
}

SMap::~SMap() {
  drop_held_reads();
  // Walks only the extent note_used recorded; a feature or pile made outside it would never be
  // freed.
  for (int y = 0; y < used_height_; ++y)
    for (int x = 0; x < used_width_; ++x) {
      delete features.at(x, y);
      free_pile(piles.at(x, y));
    }
}

bool SMap::cell_for_change(int x, int y, const char* what) const {
  if (on_map(x, y)) return true;
  writelog("level %d: %s refused: cell %d,%d lies outside the level", level, what, x, y);
  return false;
}

int SMap::write_level_file(const std::string& path, std::vector<std::shared_ptr<const std::string>> parts,
                           const char* what) const {
  // Cleared so that the log cannot blame an error left by an earlier call.
  errno = 0;
  if (platform::make_directories(map_dir) && platform::save_state_parts(path, std::move(parts))) return 0;
  writelog("Save %s ERROR: couldn't open %s for write (%s)", what, path.c_str(),
           errno != 0 ? std::strerror(errno) : "cause unknown");
  return 1;
}

bool SMap::is_sunny() const {
  const int hour = get_hour();
  return vis != 0 && hour >= 6 && hour <= 22;
}

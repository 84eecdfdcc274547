// A saved random level whose map was read but is damaged: the copies of its files kept
// beside them before the level is made anew over them.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/strings.h"
#include "platform/state_store.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"

namespace {

// The suffix of the n-th copy kept beside a file (from 1).
std::string kept_suffix(int copy) { return copy == 1 ? ".damaged" : sprintf_to_string(".damaged.%d", copy); }

}  // namespace

bool keep_damaged_random_level(const SMap& map, const std::string& why) {
  const std::string map_file = map.get_filename();
  const std::string files[] = {map_file, map.get_items_filename(), map.get_features_filename()};
  // An earlier damage's copies stay: the first suffix none of the three has yet.
  int copy = 1;
  while (copy <= MAX_DAMAGED_COPIES && std::any_of(std::begin(files), std::end(files), [&](const std::string& f) {
           return platform::state_file_exists(f + kept_suffix(copy));
         }))
    ++copy;
  if (copy > MAX_DAMAGED_COPIES) {
    writelog("level %d stays closed: %s is damaged (%s), and %d damaged copies of its files lie beside them already",
             map.level, map_file.c_str(), why.c_str(), MAX_DAMAGED_COPIES);
    return false;
  }
  const std::string suffix = kept_suffix(copy);
  std::vector<std::pair<std::string, std::string>> kept;
  for (const std::string& path : files) {
    int error = 0;
    std::optional<std::string> bytes = read_level_file_bytes(path, error);
    if (bytes) {
      kept.emplace_back(path + suffix, std::move(*bytes));
    } else if (error != ENOENT) {
      writelog("level %d stays closed: %s is damaged (%s), and %s cannot be read to be kept (%s)", map.level,
               map_file.c_str(), why.c_str(), path.c_str(), std::strerror(error));
      return false;
    }
  }
  // In the server the copies wait in the store with the new level's files, and land with
  // them in one batch: the new files are never on disk without the copies.
  std::string names;
  for (auto& [path, bytes] : kept) {
    if (!platform::save_state_file(path, std::move(bytes))) {
      writelog("level %d stays closed: %s is damaged (%s), and %s cannot be written", map.level, map_file.c_str(),
               why.c_str(), path.c_str());
      return false;
    }
    names += (names.empty() ? "" : ", ") + path;
  }
  writelog("level %d: %s is damaged (%s): the random level is made anew, its files kept as %s", map.level,
           map_file.c_str(), why.c_str(), names.c_str());
  return true;
}

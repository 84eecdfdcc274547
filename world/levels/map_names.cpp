#include "world/levels/map_names.h"

#include <cstdio>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"

namespace {

// The name line of one level file: the second line, or in the older header form the text
// after "name=" of the first line that begins so.
std::string name_in_file(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return {};
  std::string line, name;
  if (read_line(f, line) && read_line(f, line)) {
    if (line.rfind("y=", 0) == 0) {
      while (read_line(f, line)) {
        if (line.rfind("name=", 0) == 0) {
          name = line.substr(5);
          break;
        }
      }
    } else {
      name = line;
    }
  }
  std::fclose(f);
  return rm_us2(trim2(name));
}

}  // namespace

std::vector<std::string> read_map_names(const std::string& folder) {
  std::vector<std::string> names(MAP_NAME_SLOTS);
  for (int n = 0; n < MAP_NAME_SLOTS; ++n) names[n] = name_in_file(sprintf_to_string("%s/lvl%03d.map", folder.c_str(), n));
  return names;
}

std::string get_map_name(int level) {
  static std::vector<std::string> names;
  static bool built = false;
  if (!built) {
    writelog("loading map names");
    names = read_map_names("smaps" + server_dir_suffix);
    built = true;
  }
  return level >= 0 && level < MAP_NAME_SLOTS ? names[level] : std::string();
}

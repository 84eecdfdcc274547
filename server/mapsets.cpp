/*
 * Answers whether two levels share a group by searching a list kept in memory, which the first
 * question fills from the file through parse_mapsets.
 */
#include "server/mapsets.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/strings.h"
#include "common/utils.h"
#include "platform/textfile.h"

namespace {

std::vector<std::set<int>> mapsets;

void read_mapsets() {
  std::optional<std::vector<std::string>> lines =
      platform::read_text_lines(get_server_dir_path("sdat", "mapsets.txt"));
  if (lines) mapsets = parse_mapsets(*lines);
}

}  // namespace

std::vector<std::set<int>> parse_mapsets(const std::vector<std::string>& lines) {
  std::vector<std::set<int>> groups;
  std::vector<std::string> fields;
  for (const std::string& raw : lines) {
    std::string line = trim2(raw);
    if (line.empty()) continue;
    split(line, ",", fields);
    std::set<int> group;
    // The set drops repeats and the order they came in: "12, 13,12" gives {12, 13}.
    for (const std::string& f : fields) group.insert(str_to_int(trim2(f)));
    groups.push_back(std::move(group));
  }
  return groups;
}

// A level shares a mapset with itself only when a group lists it: same_mapset(7, 7) is false if no
// group holds 7.
bool same_mapset(int a, int b) {
  // Read once; while nothing is known (no file yet), every question looks again.
  if (mapsets.empty()) read_mapsets();
  for (const std::set<int>& group : mapsets)
    if (group.count(a) && group.count(b)) return true;
  return false;
}

void forget_mapsets() { mapsets.clear(); }

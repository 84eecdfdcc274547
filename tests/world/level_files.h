#pragma once
// Strict readers of the world's level-side text files for the world tests: the feature
// file (".fea"), the item file (".itm"), the random level table and the merchants file.
// The tests load the levels with the server's own loaders; these readers are a lint on
// top, so that a line the server would skip, read partly or read only by its leniency
// shows up as a bad line here.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/strings.h"

// Feature types by number, as the feature file writes them.
enum WorldFeature {
  FEA_LV_CHANGE = 0,
  FEA_SIGN = 1,
  FEA_SPAWNER = 4,
  FEA_TRIG_TRAP = 6,
  FEA_LV_CHG_XY = 13,
  FEA_PORTAL = 14,
  FEA_TRAPDOOR = 15,
  FEA_START_POSITION = 16,
  FEA_NO_PVP = 18,
  FEA_JAIL = 19,
  FEA_PLAYER_MERCHANT_SPOT = 23,
  FEA_HOOK = 25,
  FEA_SHRINE = 26,
  FEA_BIND = 27,
  FEA_EXIT = 35,
  FEA_RES_SQUARE = 36,
  FEA_COUNT = 37
};

// The words a feature line may begin with instead of "T", by type number ("res square"
// holds a blank, so no line can name it).
inline int feature_type_of_word(const std::string& word) {
  static const char* const kWords[FEA_COUNT] = {
      "lv_change",   "sign",         "trig_mess",   "trig_dark",    "spawner",    "trig_tele",
      "trig_trap",   "quest_start",  "quest_end",   "trig_barrier", "trig_lock",  "trig_lock_nopick",
      "sanct",       "lv_chg_xy",    "portal",      "trap_door",    "start_pos",  "ticket",
      "no_pvp_area", "jail",         "no_blink",    "arena",        "portal_area", "player_merch_spot",
      "no_mark",     "hook",         "shrine",      "bind_spot",    "flag_spawn", "ctf_map",
      "betting_ring", "clan_hall",   "step_script", "switch",       "secret_door", "exit",
      "res square"};
  for (int i = 0; i < FEA_COUNT; ++i)
    if (word == kWords[i]) return i;
  return -1;
}

struct FeatureLine {
  int line = 0;
  int typ = -1, x = 0, y = 0, val = 0;
  std::string item = "0";
  int dest_x = 0, dest_y = 0;
  std::string text;
};

struct SpawnerFileLine {
  int line = 0;
  int x = 0, y = 0, type = 0;
  unsigned code = 0;
  int rate = 0, max = 0, area = 0;
  unsigned quest = 0;
  std::string script;
};

struct FeatureFile {
  bool opened = false;
  std::vector<FeatureLine> features;
  std::vector<SpawnerFileLine> spawners;
  std::vector<std::string> bad_lines;  // "line N: text"
};

namespace level_files_detail {

// Nothing but blanks is left in the stream (nothing is taken from it).
inline bool at_end(std::istringstream& in) {
  in >> std::ws;
  return in.peek() == std::char_traits<char>::eof();
}

inline bool read_hex(std::istringstream& in, unsigned& value) {
  std::string word;
  if (!(in >> word) || word.empty() || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
      word.size() > 8)
    return false;
  value = static_cast<unsigned>(std::stoul(word, nullptr, 16));
  return true;
}

}  // namespace level_files_detail

// "T typ x y val item dest_x dest_y [text]", "WORD x y", or
// "spawner x y type code rate max [area [quest [script...]]]"; '#' lines are comments.
inline FeatureFile read_feature_file(const std::string& path) {
  using namespace level_files_detail;
  FeatureFile out;
  std::ifstream file(path);
  if (!file) return out;
  out.opened = true;
  std::string line;
  for (int n = 1; std::getline(file, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    bool good = false;
    if (word == "T") {
      FeatureLine f;
      f.line = n;
      good = static_cast<bool>(in >> f.typ >> f.x >> f.y >> f.val >> f.item >> f.dest_x >> f.dest_y);
      if (good) {
        std::getline(in >> std::ws, f.text);
        good = f.text.find(' ') == std::string::npos;  // the writer turns blanks into '_'
        out.features.push_back(f);
      }
    } else if (word == "spawner") {
      SpawnerFileLine s;
      s.line = n;
      good = static_cast<bool>(in >> s.x >> s.y >> s.type) && read_hex(in, s.code) &&
             static_cast<bool>(in >> s.rate >> s.max);
      std::string rest;  // area, quest and script may be left out from the end
      if (good && std::getline(in >> std::ws, rest) && !rest.empty()) {
        std::istringstream more(rest);
        good = static_cast<bool>(more >> s.area) && (at_end(more) || read_hex(more, s.quest));
        if (good && !std::getline(more >> std::ws, s.script)) s.script.clear();
      }
      if (good) out.spawners.push_back(s);
    } else if (const int typ = feature_type_of_word(word); typ >= 0) {
      FeatureLine f;
      f.line = n;
      f.typ = typ;
      good = static_cast<bool>(in >> f.x >> f.y) && at_end(in);
      if (good) out.features.push_back(f);
    }
    if (!good) out.bad_lines.push_back(sprintf_to_string("line %d: %s", n, line.c_str()));
  }
  return out;
}

struct ItemLine {
  int line = 0;
  std::string item;
  int qty = 0, x = 0, y = 0;
  std::string owner;
};

// "ITEM item qty x y [owner]"; no comments.
inline bool read_item_file(const std::string& path, std::vector<ItemLine>& items, std::vector<std::string>& bad) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  for (int n = 1; std::getline(file, line); ++n) {
    std::istringstream in(line);
    ItemLine i;
    i.line = n;
    std::string word;
    if (in >> word && word == "ITEM" && in >> i.item >> i.qty >> i.x >> i.y) {
      in >> i.owner;
      items.push_back(i);
    } else {
      bad.push_back(sprintf_to_string("line %d: %s", n, line.c_str()));
    }
  }
  return true;
}

struct RandomTableLine {
  int line = 0;
  int lvl = 0, up = 0, down = 0, type = 0, music = 0;
  std::string tile_pairs, litter;
  unsigned code = 0;
  int item_code = 0;
  std::string name;
};

// "lvl=%d p=%d x=%d t=%d m=%d ts=%s l=%s c=%x q=%d n=%s"; lines that give all ten values.
// Any other line that is not a comment is bad: the server would silently ignore it.
inline bool read_random_table(const std::string& path, std::vector<RandomTableLine>& levels,
                              std::vector<std::string>& bad) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  for (int n = 1; std::getline(file, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    RandomTableLine r;
    r.line = n;
    char ts[256] = {}, litter[256] = {}, name[256] = {};
    int end = 0;
    if (line.size() < 200 &&
        std::sscanf(line.c_str(), "lvl=%d p=%d x=%d t=%d m=%d ts=%255s l=%255s c=%x q=%d n=%255s%n", &r.lvl, &r.up,
                    &r.down, &r.type, &r.music, ts, litter, &r.code, &r.item_code, name, &end) == 10 &&
        trim2(line.substr(static_cast<size_t>(end))).empty()) {
      r.tile_pairs = ts;
      r.litter = litter;
      r.name = name;
      levels.push_back(r);
    } else {
      bad.push_back(sprintf_to_string("line %d: %s", n, line.c_str()));
    }
  }
  return true;
}

// The tab-separated fields of each line of a file that skips empty and '#' lines.
inline bool read_tab_lines(const std::string& path, std::vector<std::pair<int, std::vector<std::string>>>& lines) {
  std::ifstream file(path);
  if (!file) return false;
  std::string line;
  for (int n = 1; std::getline(file, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    split(line, "\t", fields);
    lines.emplace_back(n, fields);
  }
  return true;
}

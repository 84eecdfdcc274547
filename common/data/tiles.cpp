/*
 * Fills the object and map tile tables from text files and answers a few queries on them. load()
 * first marks all entries undefined, then each parser overwrites the entries its file names and
 * skips lines whose tile number is unreadable or out of range. Only the map tile file is required:
 * without it load() returns 1 before the under-tile lists are read.
 */
#include "common/data/tiles.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "common/data/data_file.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/textfile.h"

Tiles tiledata;

namespace {
const char* const kTilesFile = "dat/tiles.txt";
const char* const kMapTilesFile = "dat/mtiles.txt";
const char* const kUnderneathFile = "dat/underneath.txt";
}  // namespace

// Only the picture and animation fields are copied; the target keeps its own equip_weapons and
// flippable. If either number is outside the table, nothing changes.
void Tiles::copy_tile(unsigned src, unsigned dst) {
  if (src >= NUM_TILES || dst >= NUM_TILES) return;
  tiles[dst].gfx_tile = tiles[src].gfx_tile;
  tiles[dst].anims = tiles[src].anims;
  tiles[dst].typ = tiles[src].typ;
  tiles[dst].next_frame = tiles[src].next_frame;
}

bool Tiles::is_special_map_tile(unsigned n) const {
  if (n >= NUM_MAP_TILES) return false;
  // Once marks are in use, stairs count only if they carry a negative elevation themselves.
  if (uses_special_marks) return map_tiles[n].elevation < 0;
  // Without marks in the table, the stairs are what a map picks out.
  constexpr unsigned STAIRS_DOWN = 60, STAIRS_UP = 62;
  return n == STAIRS_DOWN || n == STAIRS_UP;
}

// Object tiles: tab-separated, untrimmed, seven columns.
bool Tiles::load_object_tiles(int& count) {
  FILE* f = std::fopen(kTilesFile, "r");
  if (!f) return false;
  std::string line;
  std::vector<std::string> fields;
  int line_no = 0;
  while (platform::read_text_line(f, line)) {
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    split(line, "\t", fields);
    if (!has_fields(fields, 7, kTilesFile, line_no)) continue;
    // The number is read as scanf's %x reads it, past leading white space: the lines are
    // not trimmed, so a blank before the number is part of column 0.
    unsigned long n = 0;
    const std::string& number = fields[0];
    // For a field of nothing but blanks the search gives npos, and substr would throw on it.
    // Capping at the size yields an empty string instead.
    const size_t start = std::min(number.find_first_not_of(" \t\v\f\r"), number.size());
    if (!parse_strict_hex(number.substr(start), n) || n >= NUM_TILES) continue;
    tile_struct& t = tiles[n];
    t.gfx_tile = str_to_int(fields[2]);
    t.anims = str_to_int(fields[3]);
    t.typ = first_char(fields[4]);
    t.equip_weapons = str_to_int(fields[5]) != 0;
    t.flippable = str_to_int(fields[6]) != 0;
    t.next_frame = 0;
    ++count;
  }
  std::fclose(f);
  return true;
}

// Map tiles: seven fields separated by blanks or tabs. A line whose numbers do
// not read leaves its record as it was.
bool Tiles::load_map_tiles(int& count) {
  FILE* f = std::fopen(kMapTilesFile, "r");
  if (!f) return false;
  std::string line;
  int line_no = 0;
  while (platform::read_text_line(f, line)) {
    ++line_no;
    if (!line.empty() && line[0] == '#') continue;
    // At most seven words are taken, so further text on the line is ignored, and each description
    // must be a single word.
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (words.size() < 7 && in >> word) words.push_back(word);
    if (words.empty()) continue;
    int n = 0;
    if (!parse_strict_int(words[0], n) || n < 0 || n >= NUM_MAP_TILES) continue;
    int values[4] = {};
    // The numbers go into a scratch array first, so one that fails to read, say the third, cannot
    // leave a half-written record.
    bool numbers = words.size() == 7;
    for (int i = 0; numbers && i < 4; ++i) numbers = parse_strict_int(words[i + 1], values[i]);
    if (!numbers) {
      writelog("%s line %d skipped: map tile %d needs four numbers and two words", kMapTilesFile, line_no, n);
      continue;
    }
    map_tile_struct& m = map_tiles[n];
    m.gfx_tile = values[0];
    m.blocking = values[1];
    m.opaque = values[2];
    m.elevation = values[3];
    m.desc = rm_us2(words[5]);
    m.desc_details = rm_us2(words[6]);
    // A single marked tile switches is_special_map_tile() from the stairs to the marks for the
    // whole table.
    if (m.elevation < 0) uses_special_marks = true;
    ++count;
  }
  std::fclose(f);
  return true;
}

void Tiles::load_underneath() {
  FILE* f = std::fopen(kUnderneathFile, "r");
  if (!f) return;
  // The lists are cleared only after the file has opened, so a missing file leaves them as they
  // were.
  underneath_excluded.clear();
  underneath_46.clear();
  underneath_32.clear();
  std::string line;
  std::vector<std::string> pieces;
  for (int line_index = 0; line_index < 3 && platform::read_text_line(f, line); ++line_index) {
    split(line, ",", pieces);
    for (const std::string& piece : pieces) {
      int value = str_to_int(piece);
      if (value == 0) continue;
      underneath_excluded.push_back(value);
      if (line_index == 1) underneath_46.push_back(value);
      if (line_index == 2) underneath_32.push_back(value);
    }
  }
  std::fclose(f);
}

int Tiles::load() {
  TraceScope trace("Tiles::load");
  // Resetting the picture number is enough to make a tile invalid, as the validity tests look at
  // nothing else in the record.
  for (tile_struct& t : tiles) t.gfx_tile = UNDEFINED_TILE_GFX;
  for (map_tile_struct& m : map_tiles) m.gfx_tile = -1;

  int tile_count = 0;
  int map_tile_count = 0;
  // A missing object tile file is only logged; loading goes on with all object tiles undefined.
  if (!load_object_tiles(tile_count)) trace.log("couldn't open tiles.txt");
  if (!load_map_tiles(map_tile_count)) {
    trace.log("FATAL: couldn't open mtiles.txt");
    return 1;
  }
  trace.log("loaded %d tiles, %d maptiles", tile_count, map_tile_count);
  load_underneath();
  return 0;
}

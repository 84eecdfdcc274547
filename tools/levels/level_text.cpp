/*
 * Reads the text form of a level into a LevelText, builds a CMap from it, and draws a map's tiles
 * back as characters. A Reader takes the text line by line through header, map block and tail,
 * stops at the first error, and leaves the checks that need the whole text to a last step. Tile
 * numbers are only range-checked while reading; comparing them with the tile table is a separate
 * call, undefined_tiles. build_level relies on the sizes and legend that a successful parse has
 * proved.
 */
#include "tools/levels/level_text.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "common/data/tiles.h"
#include "common/strings.h"

namespace {

constexpr size_t MAX_NAME_LENGTH = 100;
constexpr int MAX_REGION_VALUE = 65535;  // the region grid holds 16 bits
constexpr int MAX_MUSIC = 999;
constexpr int MAX_VIS = 255;

// A line's words, split at blanks and tabs.
std::vector<std::string_view> words_of(std::string_view line) {
  // The words are views into the line, so the caller's text must outlive them.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of a line leave start at the line's end, which must not add an empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// What a header line asks to check once the size is known.
struct Placed {
  // Number of the header line, kept so that a late error can still point at it.
  int line;
  int x, y;
};

// Holds the state of one pass over one text, so each parse needs a new Reader. Values go into the
// LevelText as they are read, which means a failed read leaves it partly filled.
class Reader {
 public:
  Reader(LevelText& out, std::string& error) : out_(out), error_(error) {}

  bool read(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
      const size_t lf = text.find('\n', pos);
      // The last line may lack its newline; pos then moves past the size and ends the loop.
      const size_t end = lf == std::string_view::npos ? text.size() : lf;
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      ++line_no_;
      // Drops the CR of a CRLF line end, which in a map row would otherwise be checked as a cell.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!take_line(line)) return false;
    }
    return finish();
  }

 private:
  // The stage only moves forward, which is why a second map block cannot be opened.
  enum class Stage { Header, Map, After };

  // The result is false in every case, so a caller can report and give up in one return statement.
  bool fail(const std::string& why) {
    error_ = sprintf_to_string("line %d: %s", line_no_, why.c_str());
    return false;
  }

  // A whole word as a decimal number within [lo, hi].
  bool number(std::string_view word, const char* what, int lo, int hi, int& value) {
    int v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Overflow is reported as a range error, like 300 for vis with its limit of 255. The value is
    // written only when every check has passed.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && end == word.data() + word.size() && (v < lo || v > hi)))
      return fail(sprintf_to_string("%s %.*s is outside %d..%d", what, static_cast<int>(word.size()), word.data(), lo, hi));
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 but ends before
    // the word does and is refused here.
    if (ec != std::errc() || end != word.data() + word.size())
      return fail(sprintf_to_string("%s '%.*s' is not a whole number", what, static_cast<int>(word.size()), word.data()));
    value = v;
    return true;
  }

  bool count(const std::vector<std::string_view>& w, size_t n, const char* form) {
    if (w.size() != n) return fail(sprintf_to_string("expected \"%s\"", form));
    return true;
  }

  // Each header keyword may appear once.
  bool first_time(std::string_view key) {
    if (!seen_.insert(std::string(key)).second)
      return fail(sprintf_to_string("%.*s given twice", static_cast<int>(key.size()), key.data()));
    return true;
  }

  bool take_line(std::string_view line) {
    // Map rows must branch off before trimming and the comment test: '#' may be a legend
    // character, and a blank at either end of a row has to be reported.
    if (stage_ == Stage::Map) return take_row(line);
    std::string trimmed = trim2(line);
    if (trimmed.empty() || trimmed[0] == '#') return true;
    if (stage_ == Stage::After) return fail("text after the map block");
    return take_header(trimmed);
  }

  bool take_row(std::string_view line) {
    if (trim2(line) == "end") {
      stage_ = Stage::After;
      return true;
    }
    if (out_.width == 0) return fail("the map block comes before the size");
    const int row = static_cast<int>(out_.rows.size());
    if (row >= out_.height) return fail(sprintf_to_string("more than %d rows (the size's height)", out_.height));
    // Characters are checked before the length, so a stray one is reported with its column and not
    // just as a wrong width.
    for (size_t x = 0; x < line.size(); ++x) {
      const char c = line[x];
      if (out_.legend.count(c)) continue;
      if (c == ' ' || c == '\t') return fail(sprintf_to_string("row %d, column %zu: a blank inside the map", row, x));
      if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
        return fail(sprintf_to_string("row %d, column %zu: byte %d is no tile character", row, x,
                                      static_cast<unsigned char>(c)));
      return fail(sprintf_to_string("row %d, column %zu: character '%c' is not in the legend", row, x, c));
    }
    if (static_cast<int>(line.size()) != out_.width)
      return fail(sprintf_to_string("row %d has %zu cells, the size's width is %d", row, line.size(), out_.width));
    out_.rows.emplace_back(line);
    return true;
  }

  bool take_header(const std::string& line) {
    const std::vector<std::string_view> w = words_of(line);
    // take_line has already dropped empty lines, so there is a first word.
    const std::string_view key = w[0];
    if (key == "map") {
      if (!count(w, 1, "map")) return false;
      // Each row is checked against the legend and the size as it arrives, so both must come
      // before the block.
      if (out_.legend.empty()) return fail("the map block comes before any tile of the legend");
      if (out_.width == 0) return fail("the map block comes before the size");
      stage_ = Stage::Map;
      map_started_ = true;
      return true;
    }
    if (key == "tile") return take_tile(w);
    if (key == "region") {
      MapRegion r{};
      // count has to come first: it guarantees the words that the number calls index.
      if (!count(w, 6, "region VALUE X0 Y0 X1 Y1") || !number(w[1], "region value", 1, MAX_REGION_VALUE, r.value) ||
          !number(w[2], "x0", 0, MAX_MAP_SIZE - 1, r.x0) || !number(w[3], "y0", 0, MAX_MAP_SIZE - 1, r.y0) ||
          !number(w[4], "x1", 0, MAX_MAP_SIZE - 1, r.x1) || !number(w[5], "y1", 0, MAX_MAP_SIZE - 1, r.y1))
        return false;
      if (r.x1 < r.x0 || r.y1 < r.y0) return fail("a region's second corner lies before its first");
      out_.regions.push_back(r);
      // The size may come later in the header, so the bounds check waits for finish. The second
      // corner is enough, since the first is never greater.
      placed_.push_back({line_no_, r.x1, r.y1});
      return true;
    }
    if (key == "override") {
      int x = 0, y = 0, v = 0;
      if (!count(w, 4, "override X Y TILE") || !number(w[1], "x", 0, MAX_MAP_SIZE - 1, x) ||
          !number(w[2], "y", 0, MAX_MAP_SIZE - 1, y) || !number(w[3], "under-tile", 1, NUM_MAP_TILES - 1, v))
        return false;
      // One cell can have one override; furniture has no such limit and may share a cell.
      for (const TileOverride& o : out_.overrides)
        if (o.x == x && o.y == y) return fail(sprintf_to_string("a second override for %d,%d", x, y));
      out_.overrides.push_back({x, y, static_cast<int16_t>(v)});
      placed_.push_back({line_no_, x, y});
      return true;
    }
    if (key == "furniture") {
      int x = 0, y = 0;
      if (!count(w, 4, "furniture ITEM X Y") || !number(w[2], "x", 0, MAX_MAP_SIZE - 1, x) ||
          !number(w[3], "y", 0, MAX_MAP_SIZE - 1, y))
        return false;
      const std::string text(w[1]);
      if (!is_printable(text) || text.find(':') != std::string::npos)
        return fail("a furniture item's text holds a character the level file cannot keep");
      Item item(text);
      if (!item.isValid()) return fail(sprintf_to_string("'%s' is no item", text.c_str()));
      out_.furniture.push_back({item, x, y});
      placed_.push_back({line_no_, x, y});
      return true;
    }
    // The keywords handled above may repeat or, like map, change the stage; those from here on are
    // accepted once.
    if (!first_time(key)) return false;
    if (key == "level") return count(w, 2, "level NUMBER") && number(w[1], "level", 0, LEVEL_TEXT_MAX_LEVEL, out_.level);
    if (key == "size") {
      if (map_started_) return fail("size after the map block");
      return count(w, 3, "size WIDTH HEIGHT") && number(w[1], "width", 1, MAX_MAP_SIZE, out_.width) &&
             number(w[2], "height", 1, MAX_MAP_SIZE, out_.height);
    }
    if (key == "type") return count(w, 2, "type continent|dungeon|town") && take_type(w[1]);
    if (key == "music") return count(w, 2, "music NUMBER") && number(w[1], "music", 0, MAX_MUSIC, out_.music);
    if (key == "vis") return count(w, 2, "vis NUMBER") && number(w[1], "vis", 0, MAX_VIS, out_.vis);
    if (key == "exit") return count(w, 2, "exit LEVEL") && number(w[1], "exit level", 0, LEVEL_TEXT_MAX_LEVEL, out_.exitlvl);
    if (key == "edges") {
      // Zero is allowed here, unlike in tile and override lines, and undefined_tiles skips it.
      if (!count(w, 5, "edges NORTH SOUTH EAST WEST")) return false;
      for (int i = 0; i < 4; ++i)
        if (!number(w[i + 1], "edge tile", 0, NUM_MAP_TILES - 1, out_.edges[i])) return false;
      return true;
    }
    if (key == "name") return take_name(line);
    return fail(sprintf_to_string("unknown keyword '%.*s'", static_cast<int>(key.size()), key.data()));
  }

  bool take_type(std::string_view word) {
    if (word == "continent" || word == "0") out_.type = CONTINENT;
    else if (word == "dungeon" || word == "1") out_.type = DUNGEON;
    else if (word == "town" || word == "2") out_.type = TOWNE;
    else return fail(sprintf_to_string("type '%.*s' is not continent, dungeon or town", static_cast<int>(word.size()), word.data()));
    return true;
  }

  // The rest of the line after the keyword. The level file keeps the name on a line of its
  // own, so it must be one printable line.
  bool take_name(const std::string& line) {
    // Cut from the whole line and not from its words, so blanks inside the name are kept. The 4 is
    // the length of "name".
    std::string name = trim2(std::string_view(line).substr(4));
    if (name.empty()) return fail("the name is empty");
    if (!is_printable(name)) return fail("the name holds a character that is not printable");
    if (name.size() > MAX_NAME_LENGTH) return fail(sprintf_to_string("the name is longer than %zu characters", MAX_NAME_LENGTH));
    out_.name = name;
    return true;
  }

  bool take_tile(const std::vector<std::string_view>& w) {
    // Words after the number are the note and are ignored.
    if (w.size() < 3 || w[1].size() != 1) return fail("expected \"tile CHARACTER NUMBER [note]\"");
    const char c = w[1][0];
    if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
      return fail("a tile character must be a printable character other than a blank");
    int n = 0;
    if (!number(w[2], "tile", 1, NUM_MAP_TILES - 1, n)) return false;
    if (out_.legend.count(c)) return fail(sprintf_to_string("character '%c' is in the legend twice", c));
    // Together with the test above this keeps the legend one to one, so draw_rows can turn it
    // round. After "tile . 95", a line "tile , 95" is refused.
    for (const auto& [other, tile] : out_.legend)
      if (tile == n) return fail(sprintf_to_string("tile %d already has the character '%c'", n, other));
    out_.legend[c] = n;
    return true;
  }

  bool finish() {
    // Presence is judged by keyword and not by value, because level 0 is valid. Music, vis, exit
    // and edges may be left out and keep the defaults of LevelText.
    for (const char* key : {"level", "name", "size", "type"})
      if (!seen_.count(key)) return fail(sprintf_to_string("the header lacks \"%s\"", key));
    if (!map_started_) return fail("there is no map block");
    if (stage_ == Stage::Map) return fail("the map block has no \"end\"");
    // Only too few rows can get this far; take_row refuses one too many.
    if (static_cast<int>(out_.rows.size()) != out_.height)
      return fail(sprintf_to_string("the map has %zu rows, the size's height is %d", out_.rows.size(), out_.height));
    for (const Placed& p : placed_) {
      // Coordinates count from 0: in a level 20 wide, x 19 passes and x 20 fails.
      if (p.x < out_.width && p.y < out_.height) continue;
      // Sets the number back to the header line at fault, since fail would otherwise name the last
      // line read.
      line_no_ = p.line;
      return fail(sprintf_to_string("%d,%d lies outside the level (%dx%d)", p.x, p.y, out_.width, out_.height));
    }
    return true;
  }

  LevelText& out_;
  std::string& error_;
  // Counts from 1 and includes blank and comment lines, to match what an editor shows.
  int line_no_ = 0;
  Stage stage_ = Stage::Header;
  bool map_started_ = false;
  std::set<std::string> seen_;
  std::vector<Placed> placed_;
};

}  // namespace

bool parse_level_text(std::string_view text, LevelText& out, std::string& error) {
  out = LevelText();
  error.clear();
  Reader reader(out, error);
  return reader.read(text);
}

// The result is sorted, names each number once and is empty if all are defined. Legend tiles count
// even when no row uses them.
std::vector<int> undefined_tiles(const LevelText& text, const Tiles& tiles) {
  std::set<int> bad;
  auto check = [&](int n) {
    if (!tiles.is_valid_map_tile(static_cast<unsigned>(n))) bad.insert(n);
  };
  for (const auto& [c, n] : text.legend) check(n);
  for (int n : text.edges)
    if (n != 0) check(n);
  for (const TileOverride& o : text.overrides) check(o.value);
  return {bad.begin(), bad.end()};
}

// Expects a text that parsed without error: rows are indexed without a check, and legend.at throws
// for a character it does not know.
void build_level(const LevelText& text, CMap& map) {
  map.set_size(text.width, text.height, false);
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x) map.set_tile(x, y, text.legend.at(text.rows[y][x]));
  map.level = text.level;
  map.name = text.name;
  map.type = text.type;
  map.music = text.music;
  map.vis = text.vis;
  map.exitlvl = text.exitlvl;
  map.north_tile = text.edges[0];
  map.south_tile = text.edges[1];
  map.east_tile = text.edges[2];
  map.west_tile = text.edges[3];
  // Regions and overrides are added one by one below, so those the map already had must go first.
  map.regions.clear();
  for (const MapRegion& r : text.regions) map.set_region(r.x0, r.y0, r.x1, r.y1, r.value);
  map.tile_overrides.clear();
  for (const TileOverride& o : text.overrides) map.set_tile_override(o.x, o.y, o.value);
  map.static_items = text.furniture;
  // Kept last, when the tiles, overrides and furniture are all set.
  map.calc_under_tiles();
}

// The reverse of the tile loop in build_level: one line per map row, each ending in a newline,
// with '?' for a tile the legend lacks.
std::string draw_rows(const CMap& map, const std::map<char, int>& legend) {
  std::map<int, char> by_tile;
  // If two characters shared a tile, the later one in character order would win; a parsed legend
  // has no such pair.
  for (const auto& [c, n] : legend) by_tile[n] = c;
  std::string out;
  out.reserve(static_cast<size_t>(map.width + 1) * static_cast<size_t>(map.height));
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      // The grid is indexed by column first, while the text rows run along x.
      auto it = by_tile.find(map.tile_grid[x][y]);
      out += it == by_tile.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

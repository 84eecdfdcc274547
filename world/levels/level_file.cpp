// The level file: header, name, run-coded tiles, furniture, regions and overrides. The
// server reads its levels from its own folder and writes them when a level changes; the
// client reads the copies it received into its cache with the same code.
//
// The reader takes the whole file into memory and checks every count against what is
// left, so a damaged or hostile file is refused (load answers LOAD_DAMAGED, the level
// untouched) instead of being read past its end.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/crash_points.h"
#include "common/data/tiles.h"
#include "common/encoding.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "world/levels/cmap.h"
#include "world/levels/line_scan.h"

namespace {

constexpr char RUN_MARKER = 9;
constexpr int MAX_RUN = 255;
constexpr int ITEMS_PER_FURNITURE_LINE = 10;

// The level files whose last reads failed, with how many failed in a row: a failing disk
// may fail every try of one file, which is logged once. At most one entry per level file
// that lies there; the loop reads them, a tool or test may from other threads.
std::mutex failing_reads_mutex;
std::map<std::string, int> failing_reads;

// The run of failures the read makes or ends: with it when it failed, before it otherwise.
int note_read(const std::string& path, bool failed) {
  std::lock_guard<std::mutex> lock(failing_reads_mutex);
  if (failed) return ++failing_reads[path];
  const auto found = failing_reads.find(path);
  if (found == failing_reads.end()) return 0;
  const int before = found->second;
  failing_reads.erase(found);
  return before;
}

// ---- writing ----

void put_code(std::string& out, int code) {
  if (code < 256) {
    out.push_back(static_cast<char>(code));
  } else {
    out.push_back(static_cast<char>(code / 256));
    out.push_back(static_cast<char>(code % 256));
  }
}

// One run of n equal cells. A pair is written as the code twice, except at the very end
// of the level, where the run form closes the tile data.
void put_run(std::string& out, int code, int n, bool last) {
  put_code(out, code);
  if (n == 1) return;
  if (n == 2 && !last) {
    put_code(out, code);
    return;
  }
  out.push_back(RUN_MARKER);
  out.push_back(static_cast<char>(n));
}

void put_tiles(std::string& out, const CMap& map) {
  int current = -1, count = 0;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const int code = map.tile_grid[x][y];
      if (count > 0 && code == current && count < MAX_RUN) {
        ++count;
        continue;
      }
      if (count > 0) put_run(out, current, count, false);
      current = code;
      count = 1;
    }
  }
  if (count > 0) put_run(out, current, count, true);
  out.push_back('\n');
}

// A name holding a line end would end the name line early and shift every later field.
std::string name_line(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// ---- reading ----

// The file's bytes with a read position; every read is checked against the end.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view data) : data_(data) {}
  bool at_end() const { return pos_ >= data_.size(); }
  int next() { return at_end() ? -1 : static_cast<unsigned char>(data_[pos_++]); }
  // Up to the next LF (dropped with one CR before it); false at the end with nothing read.
  bool line(std::string& out) {
    if (at_end()) return false;
    size_t lf = data_.find('\n', pos_);
    size_t end = lf == std::string_view::npos ? data_.size() : lf;
    out.assign(data_.substr(pos_, end - pos_));
    pos_ = lf == std::string_view::npos ? data_.size() : lf + 1;
    if (lf != std::string_view::npos && !out.empty() && out.back() == '\r') out.pop_back();
    return true;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

// "<prefix>%d": the number after a fixed prefix, or `value` unchanged.
bool scan_field(const std::string& line, std::string_view prefix, int& value) {
  LineScan s(line);
  return s.lit(prefix) && s.number(value);
}

// What the header lines give, before anything is stored in the level.
struct Header {
  int width = 0, height = 0;
  int type = 0, music = 0, vis = 0, exitlvl = 0;
  int north = 0, south = 0, east = 0, west = 0;
  std::string name;
  bool raw_tiles = false;  // the older form stores one byte pair or byte per cell, row by row
};

// The older header: "x=", "y=", "type=", optionally "music=", "vis=", "name=", "exitlvl=".
void read_old_header(const std::string& first, ByteCursor& in, Header& h) {
  std::string line;
  scan_field(first, "x=", h.width);
  in.line(line);
  scan_field(line, "y=", h.height);
  in.line(line);
  scan_field(line, "type=", h.type);
  in.line(line);
  if (scan_field(line, "music=", h.music)) {
    in.line(line);
  } else {
    h.music = h.type;
  }
  scan_field(line, "vis=", h.vis);
  if (in.line(line)) h.name = line.size() > 5 ? line.substr(5) : std::string();
  if (in.line(line)) scan_field(line, "exitlvl=", h.exitlvl);
  h.raw_tiles = true;
}

// The ten numbers of the header line; fields after the first that fails keep their values.
void read_header_line(const std::string& line, Header& h) {
  int* fields[] = {&h.width, &h.height, &h.type, &h.music, &h.vis, &h.exitlvl, &h.north, &h.south, &h.east, &h.west};
  LineScan s(line);
  for (int* f : fields)
    if (!s.number(*f)) break;
}

// The header in either form, with the name line after the newer one's numbers.
void read_header(ByteCursor& in, Header& h) {
  std::string first;
  in.line(first);
  if (!first.empty() && first[0] == 'x') {
    read_old_header(first, in, h);
  } else if (!first.empty()) {
    read_header_line(first, h);
    in.line(h.name);
  }
}

bool is_level_size(int w, int h) { return w >= 1 && w <= MAX_MAP_SIZE && h >= 1 && h <= MAX_MAP_SIZE; }

// The older form: every row holds its cells (one byte, or two when the first is 1..8) and
// then one line-end byte. Cells are stored row by row into `cells` (index y * w + x).
bool read_raw_tiles(ByteCursor& in, int w, int h, std::vector<uint16_t>& cells) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int c = in.next();
      if (c >= 1 && c <= 8) {
        const int low = in.next();
        if (low < 0) return false;
        c = c * 256 + low;
      }
      if (c < 0) return false;
      cells[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(c);
    }
    in.next();  // the row's line end (a last row without one is complete all the same)
  }
  return true;
}

// The run-coded form: a code (two bytes when the first is 1..8; unknown codes become 32),
// or byte 9 followed by a count that repeats the last code up to that many cells in all.
// A count reaching past the grid, a count with no code before it and data that ends before
// the grid is full all refuse the file.
bool read_run_tiles(ByteCursor& in, size_t total, std::vector<uint16_t>& cells, std::string& why) {
  size_t filled = 0;
  int last = -1;
  bool marker = false;
  while (filled < total) {
    int c = in.next();
    if (c < 0) {
      why = sprintf_to_string("tile data ends after %zu of %zu cells", filled, total);
      return false;
    }
    if (c == RUN_MARKER && !marker) {
      marker = true;
      continue;
    }
    if (marker) {
      marker = false;
      if (last < 0) {
        why = "a run before any tile code";
        return false;
      }
      const size_t more = c > 0 ? static_cast<size_t>(c - 1) : 0;
      if (more > total - filled) {
        why = sprintf_to_string("a run of %d past the end of the grid", c);
        return false;
      }
      for (size_t i = 0; i < more; ++i) cells[filled++] = static_cast<uint16_t>(last);
      continue;
    }
    if (c >= 1 && c <= 8) {
      const int low = in.next();
      if (low < 0) {
        why = "tile data ends inside a code";
        return false;
      }
      c = c * 256 + low;
    }
    if (!tiledata.is_valid_map_tile(static_cast<unsigned>(c))) c = TILE_BLANK;
    last = c;
    cells[filled++] = static_cast<uint16_t>(c);
  }
  return true;
}

// The next line, trimmed; false at the end of the file.
bool next_trimmed_line(ByteCursor& in, std::string& line) {
  std::string raw;
  if (!in.line(raw)) return false;
  line = trim2(raw);
  return true;
}

// The furniture lines, up to the first line that begins with 'r' or 'p', which is left in
// `line` (false when the file ends first).
bool read_furniture(ByteCursor& in, std::string& line, std::vector<MapStaticItem>& items) {
  items.clear();
  bool have = next_trimmed_line(in, line);  // the rest of the tile line
  for (; have; have = next_trimmed_line(in, line)) {
    if (first_char(line) == 'r' || first_char(line) == 'p') return true;
    std::vector<std::string> pieces;
    split(line, ":", pieces);
    for (const std::string& piece : pieces) {
      LineScan s(piece);
      std::string text;
      int x = 0, y = 0;
      if (s.word(text, 1000) && s.number(x) && s.number(y)) items.push_back({Item(text), x, y});
    }
  }
  return false;
}

// The cells a region paints once clamped to a level of w x h.
int64_t painted_cells(const MapRegion& r, int w, int h) {
  const int64_t across = int64_t{std::min(r.x1, w - 1)} - std::max(r.x0, 0) + 1;
  const int64_t down = int64_t{std::min(r.y1, h - 1)} - std::max(r.y0, 0) + 1;
  return across > 0 && down > 0 ? across * down : 0;
}

// Region lines from `line` on, up to the override line (left in `line`; false at the end),
// for a level of w x h. Each line paints its rectangle: `too_many` is set, and reading
// stops, once they would paint more than MAX_REGION_PAINTS_PER_CELL times the level's
// cells, so that no file (a client reads what any server sends it) costs seconds.
bool read_regions(ByteCursor& in, std::string& line, bool have, int w, int h, std::vector<MapRegion>& regions,
                  bool& too_many) {
  regions.clear();
  too_many = false;
  const int64_t budget = MAX_REGION_PAINTS_PER_CELL * int64_t{w} * h;
  int64_t painted = 0;
  for (; have && first_char(line) != 'p'; have = next_trimmed_line(in, line)) {
    if (first_char(line) != 'r') continue;
    LineScan s(line);
    MapRegion r{};
    if (s.lit('r') && s.number(r.value) && s.lit('=') && s.number(r.x0) && s.lit(',') && s.number(r.y0) &&
        s.lit(',') && s.number(r.x1) && s.lit(',') && s.number(r.y1) && r.value != 0) {
      painted += painted_cells(r, w, h);
      if (painted > budget) {
        too_many = true;
        return have;
      }
      regions.push_back(r);
    }
  }
  return have;
}

// "p" followed by entries "x,y,value" each introduced by "p".
void read_overrides(const std::string& line, std::vector<TileOverride>& overrides) {
  overrides.clear();
  if (first_char(line) != 'p') return;
  std::vector<std::string> pieces;
  split(std::string_view(line).substr(1), "p", pieces);
  for (const std::string& piece : pieces) {
    LineScan s(piece);
    int x = 0, y = 0, value = 0;
    if (s.number(x) && s.lit(',') && s.number(y) && s.lit(',') && s.number(value))
      overrides.push_back({x, y, static_cast<int16_t>(value)});
  }
}

void find_open_bounds(CMap& map) {
  int min_x = 9999, min_y = 9999, max_x = -1, max_y = -1;
  for (int x = 0; x < map.width; ++x) {
    const uint16_t* column = map.region_grid[x];
    for (int y = 0; y < map.height; ++y) {
      if (column[y] != 0) continue;
      if (x < min_x) min_x = x;
      if (y < min_y) min_y = y;
      if (x > max_x) max_x = x;
      if (y > max_y) max_y = y;
    }
  }
  map.open_min_x = min_x;
  map.open_min_y = min_y;
  map.open_max_x = max_x;
  map.open_max_y = max_y;
}

}  // namespace

bool level_file_head_within_bound(std::string_view head, uintmax_t file_size) {
  ByteCursor in(head);
  Header h;
  read_header(in, h);
  return is_level_size(h.width, h.height) && file_size <= level_file_bound(h.width, h.height);
}

bool level_file_within_bound(std::string_view bytes) { return level_file_head_within_bound(bytes, bytes.size()); }

std::string CMap::get_filename() const {
  if (program_kind == PROGRAM_CLIENT) return sprintf_to_string("cmaps/lvl%03d.map", level);
  if (program_kind == PROGRAM_SERVER && is_random)
    return get_server_dir_path("smaps", sprintf_to_string("rlvl%03d.map", level));
  return sprintf_to_string("%s/lvl%03d.map", map_dir.c_str(), level);
}

std::string CMap::level_file_bytes() {
  if (type == -1) type = DUNGEON;
  if (vis == -1) vis = 0;
  if (name == "unnamed level") name = sprintf_to_string("level_%d", level);

  std::string out = sprintf_to_string("%d %d %d %d %d %d %d %d %d %d\n", width, height, type, music, vis, exitlvl,
                                      north_tile, south_tile, east_tile, west_tile);
  out += name_line(name);
  out += '\n';
  put_tiles(out, *this);

  for (size_t i = 0; i < static_items.size(); ++i) {
    const MapStaticItem& s = static_items[i];
    out += sprintf_to_string("%s %d %d", s.item.str().c_str(), s.x, s.y);
    out += (i + 1) % ITEMS_PER_FURNITURE_LINE == 0 ? '\n' : ':';
  }
  if (static_items.size() % ITEMS_PER_FURNITURE_LINE != 0) out += '\n';

  for (const MapRegion& r : regions)
    if (r.value != 0) out += sprintf_to_string("r%d=%d,%d,%d,%d\n", r.value, r.x0, r.y0, r.x1, r.y1);

  if (!tile_overrides.empty()) {
    for (const TileOverride& o : tile_overrides)
      if (o.value != 0) out += sprintf_to_string("p%d,%d,%d", o.x, o.y, o.value);
    out += '\n';
  }
  return out;
}

int CMap::save_map() {
  TraceScope trace("save_map");
  if (program_kind == PROGRAM_LEVEL_TOOL && is_random) return 1;
  const std::string path = get_filename();
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && !platform::make_directories(path.substr(0, slash))) {
    writelog("level %d not saved: cannot create the folder of %s", level, path.c_str());
    return 1;
  }
  trace.log("filename=%s", path.c_str());
  // In the server the file waits in the store and the save's thread writes it: the loop
  // does not wait for the disk (the readers below read it there first meanwhile).
  if (!platform::save_state_file(path, level_file_bytes())) {
    writelog("level %d not saved: cannot write %s", level, path.c_str());
    return 1;
  }
  return 0;
}

int CMap::load(int lvl, LevelFileRead* how) {
  TraceScope trace("map::load");
  level = lvl;
  if (program_kind == PROGRAM_SERVER) {
    const std::string lock = get_server_dir_path("smaps", sprintf_to_string("lvl%03d.lck", lvl));
    if (FILE* f = std::fopen(lock.c_str(), "r")) {
      trace.log("map %d locked", lvl);
      std::fclose(f);
      return 2;
    }
  }
  const std::string path = get_filename();
  trace.log("fn=%s", path.c_str());
  LevelFileRead read;
  const auto bytes = read_level_file(path, &read);
  if (how) *how = read;
  if (!bytes) {
    trace.log("map lvl %d not loaded", lvl);
    return read.unreadable() ? LOAD_UNREADABLE : 1;
  }
  std::string refused;
  if (read_level_bytes(*bytes, &refused) == 0) return 0;
  if (how) how->refused = refused;
  return LOAD_DAMAGED;
}

std::optional<std::string> read_level_file_bytes(const std::string& path, int& error) {
  error = injected_fault("level read", path);
  std::optional<std::string> bytes;
  if (error == 0) bytes = platform::read_state_file(path, &error);
  if (bytes) error = 0;
  return bytes;
}

std::optional<std::string> CMap::read_level_file(const std::string& path, LevelFileRead* how) const {
  int error = 0;
  std::optional<std::string> bytes = read_level_file_bytes(path, error);
  const LevelFileRead read = note_level_file_read(path, error);
  if (how) *how = read;
  return bytes;
}

LevelFileRead CMap::note_level_file_read(const std::string& path, int error) const {
  LevelFileRead read;
  read.error = error;
  read.failures = note_read(path, read.unreadable());
  if (read.first_failure())
    writelog("level %d: cannot read %s (%s)", level, path.c_str(), std::strerror(read.error));
  else if (!read.unreadable() && read.failures > 0)
    writelog("level %d: %s %s after %d failed %s", level, path.c_str(), error == 0 ? "read" : "gone", read.failures,
             read.failures == 1 ? "read" : "reads");
  return read;
}

int CMap::read_level_bytes(std::string_view bytes, std::string* refused) {
  TraceScope trace("map::load", false);
  const auto refuse = [&](const std::string& why) {
    writelog("level %d refused: %s", level, why.c_str());
    if (refused) *refused = why;
    return 1;
  };
  ByteCursor in(bytes);
  Header h;
  h.type = type;
  h.music = music;
  h.vis = vis;
  h.exitlvl = exitlvl;
  h.name = name;

  read_header(in, h);
  if (!is_level_size(h.width, h.height)) {
    trace.log("set size failed, x=%d y=%d lvl=%d", h.width, h.height, level);
    return refuse(sprintf_to_string("size %dx%d outside 1..%d", h.width, h.height, MAX_MAP_SIZE));
  }

  const size_t total = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
  std::vector<uint16_t> cells(total, TILE_BLANK);  // file order: row by row
  std::string why;
  const bool tiles_ok =
      h.raw_tiles ? read_raw_tiles(in, h.width, h.height, cells) : read_run_tiles(in, total, cells, why);
  if (!tiles_ok) return refuse(h.raw_tiles ? "tile rows end early" : why);

  std::string line;
  std::vector<MapStaticItem> furniture;
  bool have = read_furniture(in, line, furniture);
  std::vector<MapRegion> region_lines;
  bool too_many_regions = false;
  have = read_regions(in, line, have, h.width, h.height, region_lines, too_many_regions);
  if (too_many_regions)
    return refuse(sprintf_to_string("its regions paint more than %d times its cells",
                                    static_cast<int>(MAX_REGION_PAINTS_PER_CELL)));

  // The file is good: from here on the level takes its contents.
  set_size(h.width, h.height, false);
  for (int x = 0; x < width; ++x) {
    uint16_t* column = tile_grid[x];
    for (int y = 0; y < height; ++y) column[y] = cells[static_cast<size_t>(y) * width + x];
  }
  type = h.type;
  music = h.music;
  vis = h.vis;
  exitlvl = h.exitlvl;
  north_tile = h.north;
  south_tile = h.south;
  east_tile = h.east;
  west_tile = h.west;
  name = h.name;
  file_crc = crc32_bzip2(bytes.data(), bytes.size());
  trace.log("lvl %d loaded: size %dx%d crc=%" PRIx32, level, width, height, file_crc);

  static_items = std::move(furniture);
  regions.clear();
  trace.log("resetting regions lvl=%d w=%d h=%d", level, width, height);
  for (const MapRegion& r : region_lines) {
    trace.log("set region r%d=%d,%d,%d,%d", r.value, r.x0, r.y0, r.x1, r.y1);
    set_region(r.x0, r.y0, r.x1, r.y1, r.value);
  }
  find_open_bounds(*this);
  read_overrides(have ? line : std::string(), tile_overrides);
  calc_under_tiles();
  return 0;
}

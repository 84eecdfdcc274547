// The random level table and the building of a level from one of its lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/tiles.h"
#include "common/log.h"
#include "common/utils.h"
#include "platform/textfile.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"
#include "world/levels/text_lines.h"

namespace {

// Longest line accepted: one of 999 characters is parsed, one of 1000 is skipped with a log line.
constexpr size_t MAX_TABLE_LINE = 999;
// The longest text a field of the table may hold: a tile list of five codes fits with room
// to spare, and so does any level name the clients can show.
constexpr size_t MAX_TABLE_TEXT = 200;
constexpr size_t MAX_TILE_PAIRS = 5;
constexpr int MINE_TYPE = 1;

// A word of at most `max` bytes; a longer one is refused rather than cut.
bool bounded_word(LineScan& s, std::string& out, size_t max) {
  // Asking for one character more than allowed lets an overlong word show itself: with max 200, a
  // word of 201 is seen to be too long instead of passing as its first 200.
  return s.word(out, max + 1) && out.size() <= max;
}

}  // namespace

// Cuts at each comma, so "95,150,35" is read from offsets 0, 3 and 7. The vector is cleared first;
// after a failure it holds the pieces before the bad one.
bool read_tile_list(std::string_view text, std::vector<int>& tiles) {
  tiles.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    LineScan s(piece);
    int tile = 0;
    // at_end refuses a piece with something after its number. The sign is tested before the cast,
    // which would turn a negative into a large unsigned code.
    if (!s.number(tile) || !s.at_end() || tile < 0 || !tiledata.is_valid_map_tile(static_cast<unsigned>(tile)))
      return false;
    tiles.push_back(tile);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

// Parses into a local record, so `out` stays untouched unless the whole line is good.
bool read_random_level_line(std::string_view line, RandomLevelLine& out, std::string& why) {
  LineScan s(line);
  RandomLevelLine r;
  // The chain stops at the first mismatch, so the keys must stand in exactly this order.
  const bool whole = s.spaced_lit("lvl=") && s.number(r.level) && s.spaced_lit("p=") && s.number(r.up) &&
                     s.spaced_lit("x=") && s.number(r.down) && s.spaced_lit("t=") && s.number(r.type) &&
                     s.spaced_lit("m=") && s.number(r.music) && s.spaced_lit("ts=") &&
                     bounded_word(s, r.tile_pairs, MAX_TABLE_TEXT) && s.spaced_lit("l=") &&
                     bounded_word(s, r.litter, MAX_TABLE_TEXT) && s.spaced_lit("c=") && s.hex(r.code) &&
                     s.spaced_lit("q=") && s.number(r.item_code) && s.spaced_lit("n=") &&
                     bounded_word(s, r.name, MAX_TABLE_TEXT);
  if (!whole) {
    why = "it does not give the ten values in order, each within its field";
    return false;
  }
  if (r.level < 0 || r.level >= NUM_STATIC_LEVELS) {
    why = "the level number lies outside 0..299";
    return false;
  }
  // Only a scratch list for checking: the record keeps both texts as written, and mk_random
  // receives them as text.
  std::vector<int> tiles;
  if (!read_tile_list(r.tile_pairs, tiles) || tiles.size() > MAX_TILE_PAIRS) {
    why = "ts= is not a list of up to five map tiles";
    return false;
  }
  if (!read_tile_list(r.litter, tiles)) {
    why = "l= is not a list of map tiles";
    return false;
  }
  out = std::move(r);
  return true;
}

bool find_random_level(std::string_view table, int n, RandomLevelLine& out) {
  int number = 0;
  for (std::string_view line : split_text_lines(table)) {
    // Blank and comment lines count too, so the logged number matches the line in the file.
    ++number;
    LineScan blank(line);
    // at_end comes first because front() on an empty view is undefined.
    if (blank.at_end() || line.front() == '#') continue;
    std::string why;
    if (line.size() > MAX_TABLE_LINE) {
      why = "it is longer than 999 characters";
    } else {
      RandomLevelLine r;
      if (read_random_level_line(line, r, why)) {
        // A good line for another level is passed over without a log line; of two lines for n the
        // first wins.
        if (r.level != n) continue;
        out = std::move(r);
        return true;
      }
    }
    writelog("random level table line %d skipped: %s", number, why.c_str());
  }
  return false;
}

int load_random_level(int n) {
  TraceScope trace("load random level");
  if (n < 0 || n >= num_levels || static_cast<size_t>(n) >= levels.size()) return 1;
  const auto table = platform::read_binary_file(get_server_dir_path("sdat", "random.txt"));
  if (!table) return 1;
  RandomLevelLine r;
  if (!find_random_level(*table, n, r)) return 1;
  auto fresh = std::make_unique<SMap>();
  SMap& map = *fresh;
  // Every refusal lies above this line, so a failed call leaves the old level in place. `map`
  // stays valid, as only the pointer moves.
  levels[static_cast<size_t>(n)] = std::move(fresh);
  map.mk_random(n, r.code, r.up, r.down, r.type, r.tile_pairs, r.litter, r.item_code);
  if (r.type == MINE_TYPE) map.add_feat(0, 0, SIGN, 0, 0, 0, Item(0), "mine");
  map.set_name(r.name);
  map.set_music(r.music);
  // Saving comes last so that the files include the sign, name and music set above.
  map.save_map();
  map.save_features();
  map.save_items();
  return 0;
}

/*
 * Checks the level file format from both sides: levels built in memory are turned into bytes and
 * compared with hand-written expectations, then read back and compared cell by cell. Hand-made
 * byte strings cover what the writer would not produce, such as the older header form, damaged
 * files and excessive regions. Most tests stay in memory through level_file_bytes and
 * read_level_bytes, while the first and last go through save_map and load on disk. The byte
 * expectations rest on shared helpers that build a small level and its default header, so a change
 * in the format's defaults shows up in many tests at once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "tests/levels/level_fixture.h"
#include "world/levels/cmap.h"

namespace {

using Bytes = std::vector<int>;

// Takes ints so that values such as 0xFF can stand in a brace list without a narrowing error; the
// cast then keeps the low byte. Zero bytes are kept as well, since the string grows by push_back
// and not from a C string.
std::string bytes(const Bytes& b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

class LevelFile : public LevelTest {
 protected:
  // A one-row-or-more level named "t" holding `cells` in file order.
  static CMap level_of(int w, int h, const std::vector<int>& cells) {
    // The size is set before any tile is placed. `cells` must hold at least w * h values, since
    // the index is unchecked. With w = 3, i = 4 lands at x = 1, y = 1, so the vector reads row by
    // row like the file.
    CMap map;
    map.set_size(w, h, false);
    map.name = "t";
    for (int i = 0; i < w * h; ++i) map.set_tile(i % w, i / w, cells[static_cast<size_t>(i)]);
    return map;
  }
  // Matches what level_of leaves at its defaults. The fields are width, height, type, music, vis,
  // exitlvl, then the north, south, east and west tiles; the name follows on its own line.
  static std::string header(int w, int h) { return std::to_string(w) + " " + std::to_string(h) + " 1 1 0 0 0 0 0 0\nt\n"; }

  // The Cellar: 4 x 2, type 1, music 3, a region of value 2 over all, an override at (1, 1).
  static CMap cellar() {
    CMap map;
    map.set_size(4, 2, false);
    map.level = 5;
    map.type = DUNGEON;
    map.music = 3;
    map.name = "Cellar";
    const int row1[] = {35, 300, 300, 46};
    for (int x = 0; x < 4; ++x) {
      map.set_tile(x, 0, 35);
      map.set_tile(x, 1, row1[x]);
    }
    // Corners are inclusive and the value comes last, whereas the file puts the value first:
    // r2=0,0,3,1.
    map.set_region(0, 0, 3, 1, 2);
    map.set_tile_override(1, 1, 46);
    return map;
  }

  // Walks rows first, the same order level_of fills, so its result can be compared directly with
  // the vector a level was built from.
  static std::vector<int> cells_of(const CMap& map) {
    std::vector<int> out;
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) out.push_back(map.get_tile(x, y));
    return out;
  }

  std::string smaps() const { return dir.path() + "/smaps"; }
};

TEST_F(LevelFile, TheCellarIsWrittenByteForByteAndReadBack) {
  CMap map = cellar();
  map.map_dir = smaps();
  ASSERT_EQ(0, map.save_map());
  const std::string path = smaps() + "/lvl005.map";
  // The run of 35 crosses the row end: four cells of row 0 and the first of row 1 make 0x23 0x09
  // 0x05. The two 300s (0x012C) are a pair in the middle, so they are spelled out. The cell at (1,
  // 1) is written as 300; its override 46 appears only on the p line.
  EXPECT_EQ("4 2 1 3 0 0 0 0 0 0\nCellar\n" + bytes({0x23, 0x09, 0x05, 0x01, 0x2C, 0x01, 0x2C, 0x2E, 0x0A}) +
                "r2=0,0,3,1\np1,1,46\n",
            slurp(path));

  CMap back;
  back.map_dir = smaps();
  ASSERT_EQ(0, back.load(5));
  EXPECT_EQ(5, back.level);
  EXPECT_EQ(cells_of(map), cells_of(back));
  EXPECT_EQ("Cellar", back.name);
  EXPECT_EQ(3, back.music);
  EXPECT_EQ(DUNGEON, back.type);
  ASSERT_EQ(1u, back.regions.size());
  EXPECT_EQ((std::vector<int>{0, 0, 3, 1, 2}), (std::vector<int>{back.regions[0].x0, back.regions[0].y0,
                                                                 back.regions[0].x1, back.regions[0].y1,
                                                                 back.regions[0].value}));
  EXPECT_EQ(2, back.get_region(3, 1));
  ASSERT_EQ(1u, back.tile_overrides.size());
  EXPECT_EQ(1, back.tile_overrides[0].x);
  EXPECT_EQ(1, back.tile_overrides[0].y);
  EXPECT_EQ(46, back.tile_overrides[0].value);
  EXPECT_EQ(46, back.under_tiles[1][1]) << "derived layers are computed, the override applied";
  EXPECT_EQ(file_crc32(path), back.file_crc);
  // These are the values the bounds hold when no open cell has narrowed them: a minimum above any
  // coordinate and a maximum below zero. Here the region covers all 8 cells, so nothing moves
  // them.
  EXPECT_EQ((std::vector<int>{9999, 9999, -1, -1}),
            (std::vector<int>{back.open_min_x, back.open_min_y, back.open_max_x, back.open_max_y}))
      << "no cell lies outside the region";
}

// A run is the code, the marker 0x09 and a count byte that includes the first cell, so one run
// holds at most 255 cells. A leftover pair is written as two plain codes in the middle of a level
// but as a run when it ends the level, even though that is longer for one-byte codes.
TEST_F(LevelFile, RunsAreCutAndClosedAsTheFormatSays) {
  const struct {
    const char* what;
    int w, h;
    std::vector<int> cells;
    Bytes tiles;
  } cases[] = {
      {"six blanks", 3, 2, std::vector<int>(6, 32), {0x20, 0x09, 0x06}},
      {"300 cells: 255 and 45", 20, 15, std::vector<int>(300, 95), {0x5F, 0x09, 0xFF, 0x5F, 0x09, 0x2D}},
      {"256 cells: 255 and a single", 16, 16, std::vector<int>(256, 95), {0x5F, 0x09, 0xFF, 0x5F}},
      {"257 cells: 255 and a closing pair", 257, 1, {}, {}},  // filled below (wider than a level)
      {"a pair at the end", 3, 1, {46, 95, 95}, {0x2E, 0x5F, 0x09, 0x02}},
      {"a pair in the middle", 4, 1, {95, 95, 46, 47}, {0x5F, 0x5F, 0x2E, 0x2F}},
      {"tile 300", 2, 1, {300, 46}, {0x01, 0x2C, 0x2E}},
      {"a pair of 300 at the end", 3, 1, {46, 300, 300}, {0x2E, 0x01, 0x2C, 0x09, 0x02}},
      {"a run across rows", 2, 3, {46, 95, 95, 95, 95, 46}, {0x2E, 0x5F, 0x09, 0x04, 0x2E}},
  };
  for (const auto& c : cases) {
    // Must come before level_of: the case that is too wide has an empty cell list, which level_of
    // would index past its end.
    if (c.w > MAX_MAP_SIZE) continue;
    CMap map = level_of(c.w, c.h, c.cells);
    EXPECT_EQ(header(c.w, c.h) + bytes(c.tiles) + "\n", map.level_file_bytes()) << c.what;
    CMap back;
    ASSERT_EQ(0, back.read_level_bytes(map.level_file_bytes())) << c.what;
    EXPECT_EQ(c.cells, cells_of(back)) << c.what;
  }
  // 257 equal cells in a 250 x 2 level beside 243 others.
  std::vector<int> cells(257, 95);
  // Keeps the 257 cells of 95 and appends 243 of 46. The first run takes 255, the two left over
  // sit in the middle and are written singly, and the closing 243 cells become 0x2E 0x09 0xF3.
  cells.resize(500, 46);
  CMap map = level_of(250, 2, cells);
  EXPECT_EQ(header(250, 2) + bytes({0x5F, 0x09, 0xFF, 0x5F, 0x5F, 0x2E, 0x09, 0xF3}) + "\n", map.level_file_bytes());
}

// The limits follow from the high byte: 2303 is 0x08FF and still reads as a two-byte code, while
// 2304 is 0x0900 and begins with the run marker. Code 10 survives although it equals a line end,
// because the reader takes tiles by cell count and not by line.
TEST_F(LevelFile, TileCodesThatSurviveAWriteAndARead) {
  // The reader takes a first byte 1..8 as the high byte of a code and byte 9 as the run
  // marker, so those codes (and 2304 up) come back changed; unknown codes come back as 32.
  const struct {
    int code;
    bool survives;
  } cases[] = {{0, true},     {10, true},    {11, true},   {32, true},    {46, true},    {255, true},
               {256, true},   {300, true},   {2303, true}, {1, false},    {5, false},    {8, false},
               {9, false},    {2304, false}, {2400, false}, {2559, false}, {2560, false}, {65535, false}};
  for (const auto& c : cases) {
    CMap map = level_of(3, 1, {95, c.code, 95});
    CMap back;
    const int rc = back.read_level_bytes(map.level_file_bytes());
    // A refused read and a read that yields other cells both count as not surviving. The 95 on
    // either side also catches a code that swallows or shifts its neighbour.
    const bool same = rc == 0 && cells_of(back) == std::vector<int>{95, c.code, 95};
    EXPECT_EQ(c.survives, same) << c.code << " rc " << rc;
  }
  CMap unknown = level_of(3, 1, {95, T_UNDEFINED, 95});
  CMap back;
  ASSERT_EQ(0, back.read_level_bytes(unknown.level_file_bytes()));
  EXPECT_EQ((std::vector<int>{95, TILE_BLANK, 95}), cells_of(back));
}

TEST_F(LevelFile, FurnitureLinesHoldTenItems) {
  // The counts sit around the line length: a single item, a full line, one item over, and two full
  // lines plus one.
  for (int count : {1, 10, 11, 21}) {
    CMap map = level_of(2, 1, {46, 46});
    std::string expected;
    for (int i = 0; i < count; ++i) {
      map.static_items.push_back({Item(0x101 + i), i, 1});
      expected += sprintf_to_string("%x %d 1", 0x101 + i, i);
      // The tenth item's separator is the line end itself, so ten items give one line with no
      // trailing colon. Eleven give a full line, then one item followed by a colon, which the step
      // after the loop closes.
      expected += (i + 1) % 10 == 0 ? "\n" : ":";
    }
    if (count % 10 != 0) expected += "\n";
    EXPECT_EQ(header(2, 1) + bytes({0x2E, 0x09, 0x02}) + "\n" + expected, map.level_file_bytes()) << count;
    CMap back;
    ASSERT_EQ(0, back.read_level_bytes(map.level_file_bytes()));
    ASSERT_EQ(map.static_items.size(), back.static_items.size()) << count;
    for (size_t i = 0; i < back.static_items.size(); ++i) {
      EXPECT_EQ(map.static_items[i].item, back.static_items[i].item);
      EXPECT_EQ(map.static_items[i].x, back.static_items[i].x);
      EXPECT_EQ(map.static_items[i].y, back.static_items[i].y);
    }
  }
  CMap map = level_of(1, 1, {46});
  Item named(0x12, 5);
  named.setName("old sword");
  map.static_items.push_back({named, 3, 4});
  // The item's code is hexadecimal, its second number and name follow after dots, and the space in
  // the name becomes an underscore, since spaces separate the item from its coordinates.
  EXPECT_EQ(header(1, 1) + ".\n12.5.old_sword 3 4:\n", map.level_file_bytes());
  CMap back;
  ASSERT_EQ(0, back.read_level_bytes(map.level_file_bytes() + "junk:1 2:\n  \n"));
  ASSERT_EQ(1u, back.static_items.size()) << "pieces that do not scan are ignored";
  EXPECT_EQ(named, back.static_items[0].item);
}

TEST_F(LevelFile, HeaderFixUpsAndOverrideLine) {
  CMap map = level_of(1, 1, {46});
  map.level = 12;
  map.name = "unnamed level";
  map.type = -1;
  map.vis = -1;
  map.north_tile = 1;
  map.south_tile = 2;
  map.east_tile = 3;
  map.west_tile = 4;
  map.exitlvl = 9;
  map.set_tile_override(0, 0, 0);
  // Writing repairs the level first: the placeholder name becomes level_12, type -1 becomes 1 and
  // vis -1 becomes 0. This call has to precede the checks on map.name and map.type, because it is
  // what changes them.
  EXPECT_EQ("1 1 1 1 0 9 1 2 3 4\nlevel_12\n.\n\n", map.level_file_bytes())
      << "an override of value 0 writes nothing but the line end";
  EXPECT_EQ("level_12", map.name) << "the fix-ups stay in the level";
  EXPECT_EQ(DUNGEON, map.type);

  CMap back;
  ASSERT_EQ(0, back.read_level_bytes(map.level_file_bytes()));
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 9}),
            (std::vector<int>{back.north_tile, back.south_tile, back.east_tile, back.west_tile, back.exitlvl}));

  CMap two = level_of(3, 1, {46, 46, 46});
  two.set_tile_override(0, 0, 95);
  two.set_tile_override(1, 0, 0);
  two.set_tile_override(2, 0, -1);
  // Only the value 0 is left out; -1 is written like any other. Entries follow one another with no
  // separator, each starting with its own p.
  EXPECT_EQ(header(3, 1) + bytes({0x2E, 0x09, 0x03}) + "\np0,0,95p2,0,-1\n", two.level_file_bytes());

  CMap broken = level_of(1, 1, {46});
  broken.name = "two\nlines\r";
  EXPECT_EQ("1 1 1 1 0 0 0 0 0 0\ntwo lines \n.\n", broken.level_file_bytes())
      << "a line end in the name would shift every later field";
}

TEST_F(LevelFile, OlderHeaderForm) {
  // Here each row ends with a line end and codes are not packed into runs. The second row is 0x01
  // 0x2C = 300, 0x2E = 46 and 0x05 0x02 = 0x502.
  const std::string rows = bytes({0x5F, 0x5F, 0x5F, 0x0A, 0x01, 0x2C, 0x2E, 0x05, 0x02, 0x0A});
  CMap without_music;
  ASSERT_EQ(0, without_music.read_level_bytes("x=3\ny=2\ntype=2\nvis=1\nname=Old_Cave\nexitlvl=4\n" + rows));
  EXPECT_EQ(2, without_music.music) << "music takes the type";
  EXPECT_EQ(1, without_music.vis);
  EXPECT_EQ(TOWNE, without_music.type);
  EXPECT_EQ("Old_Cave", without_music.name);
  EXPECT_EQ(4, without_music.exitlvl);
  EXPECT_EQ((std::vector<int>{95, 95, 95, 300, 46, 0x502}), cells_of(without_music)) << "raw codes, kept as read";

  CMap with_music;
  // The music line is optional, so the reader has to tell it from the vis line at the same place.
  // Checking vis, exitlvl and the cells shows that the extra line shifts nothing after it.
  ASSERT_EQ(0, with_music.read_level_bytes("x=3\ny=2\ntype=2\nmusic=7\nvis=1\nname=Old_Cave\nexitlvl=4\n" + rows));
  EXPECT_EQ(7, with_music.music);
  EXPECT_EQ(1, with_music.vis);
  EXPECT_EQ(4, with_music.exitlvl);
  EXPECT_EQ(cells_of(without_music), cells_of(with_music));
}

TEST_F(LevelFile, DamagedFilesAreRefusedAndTheLevelKept) {
  // A name and four cells of 46, which would fill a 2 x 2 level.
  const std::string good_rest = "t\n" + bytes({0x2E, 0x09, 0x04}) + "\n";
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty file", ""},
      {"empty first line", "\n" + good_rest},
      {"width 0", "0 2 1 1 0 0 0 0 0 0\n" + good_rest},
      {"width 251", "251 2 1 1 0 0 0 0 0 0\n" + good_rest},
      {"height negative", "2 -2 1 1 0 0 0 0 0 0\n" + good_rest},
      {"height missing", "2\n" + good_rest},
      {"huge width", "99999999999999999999 2 1 1 0 0 0 0 0 0\n" + good_rest},
      {"truncated tiles", "2 2 1 1 0 0 0 0 0 0\nt\n" + bytes({0x2E, 0x09, 0x03})},
      {"no tiles", "2 2 1 1 0 0 0 0 0 0\nt\n"},
      {"run past the grid", "2 2 1 1 0 0 0 0 0 0\nt\n" + bytes({0x2E, 0x09, 0x05, 0x0A})},
      {"run before any code", "2 2 1 1 0 0 0 0 0 0\nt\n" + bytes({0x09, 0x04, 0x0A})},
      {"code cut at the end", "2 2 1 1 0 0 0 0 0 0\nt\n" + bytes({0x2E, 0x09, 0x03, 0x01})},
      {"marker at the end", "2 2 1 1 0 0 0 0 0 0\nt\n" + bytes({0x2E, 0x09})},
      {"older form, rows short", "x=3\ny=2\ntype=1\nvis=0\nname=a\nexitlvl=0\n" + bytes({0x5F, 0x5F, 0x5F, 0x0A, 0x5F})},
      {"older form, code cut", "x=1\ny=1\ntype=1\nvis=0\nname=a\nexitlvl=0\n" + bytes({0x01})},
  };
  for (const auto& c : cases) {
    // Starts from a level with known contents, so a reader that changed the name or tiles before
    // finding the damage would be caught.
    CMap map = level_of(2, 1, {95, 46});
    map.name = "kept";
    EXPECT_EQ(1, map.read_level_bytes(c.file)) << c.what;
    EXPECT_EQ("kept", map.name) << c.what;
    EXPECT_EQ((std::vector<int>{95, 46}), cells_of(map)) << c.what;
  }
  EXPECT_NE(std::string::npos, log().find("refused")) << log();
}

TEST_F(LevelFile, RegionLinesAndOpenBounds) {
  CMap map;
  // 0x14 is 20, the 5 x 4 cells. The lines after the tiles mix valid, ignored and malformed
  // entries to show that a bad line does not stop the ones after it from being read.
  const std::string file = "5 4 1 1 0 0 0 0 0 0\nt\n" + bytes({0x2E, 0x09, 0x14}) +
                           "\n7 1 1\n"        // furniture
                           "r3=0,0,1,3\n"     // the west two columns
                           "r0=0,0,4,3\n"     // value 0: ignored
                           "rx=1,1,1,1\n"     // malformed
                           "q\n"              // other lines are skipped
                           "r4=-3,-3,0,0\n"   // clamped to the corner
                           "p4,3,95p9,9,1px\n"
                           "r5=0,0,4,3\n";    // after the override line: not read
  ASSERT_EQ(0, map.read_level_bytes(file));
  ASSERT_EQ(1u, map.static_items.size());
  ASSERT_EQ(2u, map.regions.size());
  // The later region wins where two overlap: r4 clamps to the single cell (0, 0) and paints over
  // the 3 that r3 put there.
  EXPECT_EQ(4, map.get_region(0, 0));
  EXPECT_EQ(3, map.get_region(1, 3));
  EXPECT_EQ(0, map.get_region(2, 0));
  // Regions cover columns 0 and 1, so the open cells span x 2 to 4 and y 0 to 3. Had r5 been read,
  // no cell would be open.
  EXPECT_EQ((std::vector<int>{2, 0, 4, 3}),
            (std::vector<int>{map.open_min_x, map.open_min_y, map.open_max_x, map.open_max_y}));
  ASSERT_EQ(2u, map.tile_overrides.size()) << "an override outside the level is kept, never applied";
  // Indexed by x first, then y; the other order would name a cell outside this 5 x 4 level's
  // height.
  EXPECT_EQ(95, map.under_tiles[4][3]);
}

// Each region line paints its rectangle, so their number is bounded by what they paint:
// at most 64 times the level's cells, counted after clamping to the level, before any
// painting. A file past that is refused whole and the level kept.
TEST_F(LevelFile, RegionsPaintingTooMuchRefuseTheFile) {
  CMap plain;
  ASSERT_EQ(0, plain.set_size(250, 250, false));
  plain.name = "t";
  // The full tile part without any region line, so each case can simply append its own region
  // lines to it.
  const std::string tiles = plain.level_file_bytes();
  const auto lines = [](int n, const std::string& line) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
  };
  const std::string whole = "r1=0,0,249,249\n";
  // 62,500 cells, so the limit is 4,000,000 painted cells. 64 whole-level regions reach it exactly
  // and are accepted; adding the single cell of r4 makes 4,000,001 and the file is refused.
  constexpr int64_t CELLS = 250 * 250;
  const struct {
    const char* what;
    std::string regions;
    bool refused;
    int64_t painted;
  } cases[] = {
      {"64 whole-level regions", lines(64, whole), false, 64 * CELLS},
      {"65 whole-level regions", lines(65, whole), true, 0},
      {"4,000 whole-level regions", lines(4000, whole), true, 0},
      {"a region reaching far outside counts only its cells inside",
       lines(64, "r2=-100000,-100000,100000,100000\n"), false, 64 * CELLS},
      {"regions wholly outside paint nothing", lines(4000, "r3=300,300,400,400\n"), false, 0},
      {"small regions add up", lines(64, whole) + "r4=10,10,10,10\n", true, 0},
  };
  for (const auto& c : cases) {
    CMap map = level_of(2, 1, {95, 46});
    map.name = "kept";
    // The counter is compared as a difference, so cells painted before this read do not matter. A
    // refused file must add 0, which shows the limit was checked before the first region was
    // painted.
    const int64_t before = map.region_cells_painted;
    EXPECT_EQ(c.refused ? 1 : 0, map.read_level_bytes(tiles + c.regions)) << c.what;
    EXPECT_EQ(c.painted, map.region_cells_painted - before) << c.what << ": the count comes before the painting";
    if (c.refused) {
      EXPECT_EQ("kept", map.name) << c.what;
      EXPECT_EQ((std::vector<int>{95, 46}), cells_of(map)) << c.what;
    } else {
      EXPECT_EQ(250, map.width) << c.what;
    }
  }
  EXPECT_NE(std::string::npos, log().find("refused: its regions paint more than 64 times its cells")) << log();
}

TEST_F(LevelFile, FileNamesLocksAndFolders) {
  CMap map = cellar();
  map.level = 7;
  map.map_dir = "smapsX";
  server_dir_suffix = "X";
  program_kind = PROGRAM_CLIENT;
  // The client's path ignores map_dir, while the server and the kind 3 program use it. The r
  // prefix for a random level appears for the server but not for kind 3.
  EXPECT_EQ("cmaps/lvl007.map", map.get_filename());
  program_kind = PROGRAM_SERVER;
  EXPECT_EQ("smapsX/lvl007.map", map.get_filename());
  map.is_random = true;
  EXPECT_EQ("smapsX/rlvl007.map", map.get_filename());
  program_kind = 3;
  EXPECT_EQ("smapsX/lvl007.map", map.get_filename());
  EXPECT_EQ(1, map.save_map()) << "the level tool never saves a random level";
  // Has to be checked before the server's save below, which creates this folder.
  EXPECT_FALSE(std::filesystem::exists("smapsX"));

  program_kind = PROGRAM_SERVER;
  ASSERT_EQ(0, map.save_map()) << "the folder of the path written is made";
  EXPECT_TRUE(std::filesystem::exists("smapsX/rlvl007.map"));
  map.is_random = false;
  map.map_dir = "deep/er/smapsX";
  ASSERT_EQ(0, map.save_map());
  // The old file is far longer than the new one, so overwriting it in place without truncating
  // would leave a tail of z. The copy saved under deep/er serves as the reference.
  spit("smapsX/lvl007.map", std::string(5000, 'z'));
  map.map_dir = "smapsX";
  ASSERT_EQ(0, map.save_map());
  EXPECT_EQ(slurp("deep/er/smapsX/lvl007.map"), slurp("smapsX/lvl007.map")) << "a longer old file is replaced whole";
  EXPECT_EQ(2u, static_cast<size_t>(std::distance(std::filesystem::directory_iterator("smapsX"), {})))
      << "no temporary file is left beside lvl007.map and rlvl007.map";

  CMap loaded;
  loaded.map_dir = "smapsX";
  // The load succeeds before the lock file exists, so the 2 returned afterwards comes from
  // lvl007.lck alone. A locked load still sets the level number but leaves the width at 0.
  ASSERT_EQ(0, loaded.load(7));
  spit("smapsX/lvl007.lck", "");
  CMap locked;
  locked.map_dir = "smapsX";
  EXPECT_EQ(2, locked.load(7));
  EXPECT_EQ(7, locked.level);
  EXPECT_EQ(0, locked.width);
  EXPECT_EQ(1, locked.load(8)) << "locked or not, a missing file is missing";

  // A plain file takes the folder's name, so the directory cannot be made and save_map has to
  // report failure with 1 and a log line.
  spit("blocker", "a file where a folder should be");
  map.map_dir = "blocker/smaps";
  EXPECT_EQ(1, map.save_map());
  EXPECT_NE(std::string::npos, log().find("level 7 not saved")) << log();
}

}  // namespace

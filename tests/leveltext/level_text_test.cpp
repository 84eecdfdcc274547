// The text form of a level: what the reader takes from a text, what it refuses (with the
// line that is wrong), and that a level built from a text comes back unchanged through the
// level file's writer and reader.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/data/tiles.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "tools/levels/level_text.h"
#include "world/levels/cmap.h"

namespace {

// A small town holding every header keyword.
const char* const kTown =
    "# a comment\n"
    "level 7\n"
    "name Little Town\n"
    "size 6 4\n"
    "type town\n"
    "music 3\n"
    "vis 1\n"
    "exit 2\n"
    "edges 249 33 0 35\n"
    "region 4 1 1 4 2\n"
    "override 2 1 46\n"
    "furniture 10e 3 2\n"
    "\n"
    "tile # 35 a stone wall\n"
    "tile . 46\n"
    "tile > 60 stairs down\n"
    "map\n"
    "######\n"
    "#....#\n"
    "#..>.#\n"
    "######\n"
    "end\n"
    "# a closing comment\n";

// A text that must be read; a refusal fails the test with its message.
LevelText parsed(std::string_view text) {
  LevelText t;
  std::string error;
  // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's fatal checks can only stand in a function
  // that returns void. After a refusal the caller therefore still gets whatever the reader had
  // filled in, and its own checks go on from there.
  EXPECT_TRUE(parse_level_text(text, t, error)) << error;
  return t;
}

// Each expected value below comes from one line of kTown, so a change to that text has to be
// followed here and in the two other tests that read it.
TEST(LevelText, ReadsTheHeaderTheLegendAndTheMap) {
  const LevelText t = parsed(kTown);
  EXPECT_EQ(7, t.level);
  EXPECT_EQ("Little Town", t.name);
  EXPECT_EQ(6, t.width);
  EXPECT_EQ(4, t.height);
  EXPECT_EQ(TOWNE, t.type);
  EXPECT_EQ(3, t.music);
  EXPECT_EQ(1, t.vis);
  EXPECT_EQ(2, t.exitlvl);
  EXPECT_EQ((std::array<int, 4>{249, 33, 0, 35}), t.edges);
  // The sizes are asserted, not just expected, because the next lines index into the vectors and
  // an empty one must not be reached into.
  ASSERT_EQ(1u, t.regions.size());
  // A region line gives the value first and then two corners: "4 1 1 4 2" is value 4 from (1,1) to
  // (4,2). An override line is the other way round, with the place first and the tile last: "2 1
  // 46" is tile 46 at (2,1).
  EXPECT_EQ(4, t.regions[0].value);
  EXPECT_EQ(1, t.regions[0].x0);
  EXPECT_EQ(2, t.regions[0].y1);
  ASSERT_EQ(1u, t.overrides.size());
  EXPECT_EQ(46, t.overrides[0].value);
  ASSERT_EQ(1u, t.furniture.size());
  // The item code is read as hexadecimal without a prefix: "10e" is 0x10E, 270 in decimal.
  EXPECT_EQ(0x10Eu, t.furniture[0].item.code);
  // Only character and number are kept; the words after them ("a stone wall") are a note and leave
  // no trace here. The '#' has two roles in this text: it opens a comment line, yet it is also a
  // legend character, and the map rows that begin with it are still read as rows.
  EXPECT_EQ((std::map<char, int>{{'#', 35}, {'.', 46}, {'>', 60}}), t.legend);
  ASSERT_EQ(4u, t.rows.size());
  EXPECT_EQ("#..>.#", t.rows[2]);
}

TEST(LevelText, OptionalKeysTakeTheLevelFilesDefaultsAndLineEndsMayBeWindows) {
  // The last line, "end", has no line end at all and must still close the map. The type is given
  // as a number here, 1, where kTown uses the word.
  const LevelText t = parsed("level 0\r\nname A\r\nsize 2 1\r\ntype 1\r\ntile x 95\r\nmap\r\nxx\r\nend");
  EXPECT_EQ(DUNGEON, t.type);
  // Music is the one key whose default is not zero.
  EXPECT_EQ(1, t.music);
  EXPECT_EQ(0, t.vis);
  EXPECT_EQ(0, t.exitlvl);
  EXPECT_EQ((std::array<int, 4>{}), t.edges);
  ASSERT_EQ(1u, t.rows.size());
  // If the carriage return stayed on the line, this row would have three cells instead of the two
  // the size allows.
  EXPECT_EQ("xx", t.rows[0]);
}

// Each case replaces one line of a good text (or adds one) and names the line the reader
// must blame and a piece of its message.
TEST(LevelText, RefusesEveryFaultWithItsLine) {
  const std::string head = "level 3\nname Cave\nsize 3 2\ntype dungeon\ntile # 150\ntile . 95\n";
  const std::string body = "map\n#.#\n###\nend\n";
  // A case with only a line or two relies on the reader stopping at the first fault: "level 300"
  // is refused for its range, not for the missing name. The cases for places outside the level
  // carry the whole head, since their message needs the size: with 3x2 the columns are 0..2 and
  // the rows 0..1, so both 3,1 and 0,2 lie outside. Some pieces hold no line number, such as those
  // for a missing "end" or a missing key.
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"unknown character", head + "map\n#.#\n#Q#\nend\n", "line 9: row 1, column 1: character 'Q' is not in the legend"},
      {"blank in a row", head + "map\n#.#\n# #\nend\n", "line 9: row 1, column 1: a blank"},
      {"short row", head + "map\n#.#\n##\nend\n", "line 9: row 1 has 2 cells, the size's width is 3"},
      {"long row", head + "map\n#.#\n####\nend\n", "line 9: row 1 has 4 cells"},
      {"too many rows", head + "map\n#.#\n###\n###\nend\n", "line 10: more than 2 rows"},
      {"too few rows", head + "map\n#.#\nend\n", "the map has 1 rows, the size's height is 2"},
      {"no end", head + "map\n#.#\n###\n", "the map block has no \"end\""},
      {"no map", head, "there is no map block"},
      {"text after the map", head + body + "tile x 33\n", "line 11: text after the map block"},
      {"no name", "level 3\nsize 3 2\ntype dungeon\ntile # 150\ntile . 95\n" + body, "lacks \"name\""},
      {"no type", "level 3\nname Cave\nsize 3 2\ntile # 150\ntile . 95\n" + body, "lacks \"type\""},
      {"no size before the map", "level 3\nname Cave\ntype dungeon\ntile # 150\ntile . 95\n" + body,
       "line 6: the map block comes before the size"},
      {"no legend before the map", "level 3\nname Cave\nsize 3 2\ntype dungeon\n" + body,
       "line 5: the map block comes before any tile"},
      {"a key twice", "level 3\nlevel 4\n", "line 2: level given twice"},
      {"unknown keyword", head + "colour 3\n" + body, "line 7: unknown keyword 'colour'"},
      {"level too high", "level 300\n", "line 1: level 300 is outside 0..299"},
      {"negative level", "level -1\n", "line 1: level -1 is outside 0..299"},
      {"number with a tail", "level 3x\n", "line 1: level '3x' is not a whole number"},
      {"number past int", "level 99999999999\n", "line 1: level 99999999999 is outside 0..299"},
      {"missing number", "level\n", "line 1: expected \"level NUMBER\""},
      {"size too wide", "size 251 2\n", "line 1: width 251 is outside 1..250"},
      {"size zero", "size 3 0\n", "line 1: height 0 is outside 1..250"},
      {"type unknown", "type cave\n", "line 1: type 'cave' is not continent, dungeon or town"},
      {"empty name", "name   \n", "line 1: the name is empty"},
      {"name with a control byte", "name Ca\x01ve\n", "line 1: the name holds a character that is not printable"},
      {"name too long", "name " + std::string(101, 'a') + "\n", "line 1: the name is longer than 100 characters"},
      {"legend character twice", "tile # 150\ntile # 35\n", "line 2: character '#' is in the legend twice"},
      {"legend tile twice", "tile # 150\ntile + 150\n", "line 2: tile 150 already has the character '#'"},
      {"legend word not a character", "tile ## 150\n", "line 1: expected \"tile CHARACTER NUMBER [note]\""},
      {"legend tile zero", "tile # 0\n", "line 1: tile 0 is outside 1..2559"},
      {"legend tile past the table", "tile # 2560\n", "line 1: tile 2560 is outside 1..2559"},
      {"legend byte not printable", "tile \x7f 150\n", "line 1: a tile character must be a printable"},
      {"region outside", head + "region 1 0 0 3 1\n" + body, "line 7: 3,1 lies outside the level (3x2)"},
      {"region backwards", "region 1 2 0 1 1\n", "line 1: a region's second corner lies before its first"},
      {"region value zero", "region 0 0 0 1 1\n", "line 1: region value 0 is outside 1..65535"},
      {"region value past 16 bits", "region 65536 0 0 1 1\n", "line 1: region value 65536 is outside"},
      {"override outside", head + "override 0 2 46\n" + body, "line 7: 0,2 lies outside the level"},
      {"override twice", "override 1 1 46\noverride 1 1 33\n", "line 2: a second override for 1,1"},
      {"furniture outside", head + "furniture 10e 3 0\n" + body, "line 7: 3,0 lies outside the level"},
      {"furniture no item", "furniture 0 1 1\n", "line 1: '0' is no item"},
      {"furniture colon", "furniture 10e:5 1 1\n", "line 1: a furniture item's text holds a character"},
      {"edges short", "edges 1 2 3\n", "line 1: expected \"edges NORTH SOUTH EAST WEST\""},
      {"music high", "music 1000\n", "line 1: music 1000 is outside 0..999"},
      {"exit negative", "exit -2\n", "line 1: exit level -2 is outside 0..299"},
  };
  // Each case gets a fresh level and a fresh message, so nothing carries over from the one before.
  // The checks do not stop the loop, and the label tells which case failed. Only a piece of the
  // message is looked for, so the rest of its wording may change.
  for (const auto& c : cases) {
    LevelText t;
    std::string error;
    EXPECT_FALSE(parse_level_text(c.text, t, error)) << c.label;
    EXPECT_NE(std::string::npos, error.find(c.message)) << c.label << ": " << error;
  }
}

// The level the text builds, written by the level file's writer and read back by its
// reader, is the level drawn: tiles, header, regions, overrides and furniture.
TEST(LevelText, ABuiltLevelSurvivesTheLevelFile) {
  SavedGlobals saved;
  // These five are all the tiles kTown names: 35, 46 and 60 in the legend, 249, 33 and 35 as
  // edges, and 46 as the override. The east edge is 0, which needs no entry.
  for (int n : {33, 35, 46, 60, 249}) tiledata.map_tiles[n].gfx_tile = 1;  // the reader keeps defined tiles only
  const LevelText t = parsed(kTown);
  // Guards the set-up above: a tile added to kTown but not to that list is reported here, before
  // it shows up as a puzzling difference in the map.
  EXPECT_TRUE(undefined_tiles(t, tiledata).empty());

  CMap built;
  build_level(t, built);
  // A second, untouched map takes the bytes, so everything checked below has been through the file
  // format and cannot come from the one that was built.
  CMap back;
  ASSERT_EQ(0, back.read_level_bytes(built.level_file_bytes()));
  // The legend is used backwards here, from tile number to character. That gives one answer
  // because the reader refuses a legend that names the same tile twice.
  EXPECT_EQ("######\n#....#\n#..>.#\n######\n", draw_rows(back, t.legend));
  EXPECT_EQ("Little Town", back.name);
  EXPECT_EQ(TOWNE, back.type);
  EXPECT_EQ(3, back.music);
  EXPECT_EQ(1, back.vis);
  EXPECT_EQ(2, back.exitlvl);
  // The edges line runs north, south, east, west: 249 33 0 35. Four different values make a
  // swapped pair visible.
  EXPECT_EQ(249, back.north_tile);
  EXPECT_EQ(33, back.south_tile);
  EXPECT_EQ(0, back.east_tile);
  EXPECT_EQ(35, back.west_tile);
  // Both corners of a region belong to it: (1,1) and (4,2) have the value 4, while (5,2), one
  // column further, has 0, meaning no region.
  EXPECT_EQ(4, back.get_region(1, 1));
  EXPECT_EQ(4, back.get_region(4, 2));
  EXPECT_EQ(0, back.get_region(5, 2));
  ASSERT_EQ(1u, back.tile_overrides.size());
  // The index is column first, then row: the override "2 1 46" lies at x 2, y 1.
  EXPECT_EQ(46, back.under_tiles[2][1]);
  ASSERT_EQ(1u, back.static_items.size());
  EXPECT_EQ(0x10Eu, back.static_items[0].item.code);
  EXPECT_EQ(3, back.static_items[0].x);
  EXPECT_EQ(2, back.static_items[0].y);
}

TEST(LevelText, NamesTheTilesTheTableLacksAndDrawsThemAsQuestionMarks) {
  SavedGlobals saved;
  // Only the wall tile is defined. The list expected below holds as long as the table has none of
  // kTown's other tiles at this point.
  tiledata.map_tiles[35].gfx_tile = 1;
  const LevelText t = parsed(kTown);
  // The numbers come in ascending order and once each, although 46 is both in the legend and in
  // the override. The east edge's 0 is not reported as lacking.
  EXPECT_EQ((std::vector<int>{33, 46, 60, 249}), undefined_tiles(t, tiledata));  // legend, edges, override

  CMap map;
  build_level(t, map);
  // The legend passed in has only the wall, so the eight inner cells, seven of tile 46 and one of
  // 60, have no character and come out as '?'.
  EXPECT_EQ("######\n#????#\n#????#\n######\n", draw_rows(map, {{'#', 35}}));
}

// The program the build runs: it writes lvlNNN.map into the folder it is given, and a text
// it refuses leaves no file, a non-zero exit and one message naming the file and the line.
class MklevelProgram : public ::testing::Test {
 protected:
  // Runs the program through the shell, from the world's folder, and returns its exit code. The
  // arguments go into the command as they stand, so callers put their own quotes around paths. The
  // redirection belongs to the program alone and starts the "err" file anew on each run; if the cd
  // fails, the program is not started and that file is not touched.
  int run(const std::string& args) {
    const std::string command =
        std::string("cd '") + DREL_WORLD_DIR + "' && '" + DREL_MKLEVEL + "' " + args + " 2>'" + tmp_.file("err") + "'";
    // What system() returns is a wait status, not the exit code, so it has to be unpacked. The -1
    // for anything but a normal exit cannot be mistaken for a code, as those are 0 to 255.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Holds the messages of the latest run only, so read it before calling run() again.
  std::string errors() { return slurp(tmp_.file("err")); }

  SavedGlobals saved_;
  TempDir tmp_;
};

TEST_F(MklevelProgram, WritesTheLevelFileTheLevelReaderLoads) {
  spit(tmp_.file("cave.txt"), "level 42\nname Cave\nsize 3 2\ntype dungeon\ntile # 150\ntile . 95\nmap\n#.#\n###\nend\n");
  ASSERT_EQ(0, run("--level 42 '" + tmp_.file("cave.txt") + "' '" + tmp_.file("out") + "'")) << errors();
  EXPECT_EQ("", errors());
  // run() changes the directory of its shell only. The test process has to move there itself
  // before tiledata.load(), which is given no path.
  std::filesystem::current_path(DREL_WORLD_DIR);
  // The tile table has to be loaded before the map, because the level reader keeps defined tiles
  // only.
  ASSERT_EQ(0, tiledata.load());
  CMap map;
  map.map_dir = tmp_.file("out");
  ASSERT_EQ(0, map.load(42));
  EXPECT_EQ("Cave", map.name);
  // Column first, then row: (1,0) is the gap in "#.#". With the two swapped it would be (0,1), a
  // wall, and the check would fail.
  EXPECT_EQ(95, map.get_tile(1, 0));
  EXPECT_EQ(150, map.get_tile(1, 1));
}

TEST_F(MklevelProgram, RefusesABadTextAndWritesNothing) {
  // The three cases are refused at different stages: by the text's reader, by the world's tile
  // table (2000 is within the reader's 1..2559 but not defined), and by comparing the header with
  // --level.
  const struct {
    const char* label;
    std::string text;
    std::string args;
    const char* message;
  } cases[] = {
      {"bad row", "level 42\nname Cave\nsize 3 2\ntype dungeon\ntile # 150\nmap\n#.#\n###\nend\n", "",
       "in.txt: line 7: row 0, column 1: character '.' is not in the legend"},
      {"tile the world lacks", "level 42\nname Cave\nsize 1 1\ntype dungeon\ntile # 2000\nmap\n#\nend\n", "",
       "in.txt: tile 2000 is not defined in dat/mtiles.txt"},
      {"number the file name does not promise", "level 42\nname Cave\nsize 1 1\ntype dungeon\ntile # 150\nmap\n#\nend\n",
       "--level 41 ", "the header says level 42, but the file is built as level 41"},
  };
  for (const auto& c : cases) {
    spit(tmp_.file("in.txt"), c.text);
    EXPECT_EQ(1, run(c.args + "'" + tmp_.file("in.txt") + "' '" + tmp_.file("out") + "'")) << c.label;
    EXPECT_NE(std::string::npos, errors().find(c.message)) << c.label << ": " << errors();
    // Not even the output folder may appear. The cases share it, so one that creates it also fails
    // those after it.
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("out"))) << c.label;
  }
  EXPECT_EQ(1, run("'" + tmp_.file("missing.txt") + "' '" + tmp_.file("out") + "'"));
  EXPECT_NE(std::string::npos, errors().find("missing.txt: cannot be read"));
  // Wrong arguments give exit code 2, apart from the 1 for a text that is unreadable or refused.
  EXPECT_EQ(2, run("only-one-argument"));
}

}  // namespace

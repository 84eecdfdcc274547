// Entering a level ('K') against a scripted peer: the cached map file checked, fetched
// when it differs, loaded; the player placed; the start flags; and the memory of the
// explored cells saved and restored per character and level.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatcher.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/start_flags.h"
#include "client/world_messages.h"
#include "common/data/tiles.h"
#include "common/encoding.h"
#include "common/net/transfer.h"
#include "common/strings.h"
#include "platform/clock.h"
#include "tests/client/dispatch_fixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
constexpr size_t MEMORY = 250 * 250;

// A small level file's bytes, with the tiles of `changed` set.
struct TileAt {
  int x, y, tile;
};
std::string level_bytes(int level, const std::string& name, const std::vector<TileAt>& changed = {}) {
  CMap m;
  m.set_size(20, 20, false);
  m.level = level;
  m.name = name;
  m.static_items.push_back({Item(0x101), 2, 2});
  for (const TileAt& c : changed) m.set_tile(c.x, c.y, c.tile);
  return m.level_file_bytes();
}

std::string check_line(int level, const std::string& bytes, int x = 5, int y = 6, int ring = 0) {
  return sprintf_to_string("K 0 %d %d %d %d %x 0 %d", level, level, x, y, crc32_bzip2(bytes.data(), bytes.size()), ring);
}

class LevelEntry : public DispatchTest {
 protected:
  LevelEntry() {
    me.map_level = 0;
    fs::create_directories("cmaps");
    town_ = level_bytes(1, "Testville");
    caves_ = level_bytes(2, "Deep caves");
    spit("cmaps/lvl001.map", town_);
    spit("cmaps/lvl002.map", caves_);
  }

  std::string town_, caves_;
};

std::string memory_file() { return slurp("cmaps/Anna.001.mm"); }

bool has(const Lines& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(LevelEntry, ACurrentCachedLevelIsEnteredAtOnce) {
  ids::set(2, "Bob", 'g', "0", "0");
  ids::set(150, "Orc", 'e', "0", "0");
  input_state.repeat_use = true;
  client.frames.scroll_offset = 12;
  line(check_line(1, town_));
  EXPECT_TRUE(sent().empty()) << "no transfer";
  EXPECT_EQ(5, me.x);
  EXPECT_EQ(6, me.y);
  EXPECT_EQ(1, me.map_level);
  EXPECT_EQ("Testville", cmap.get_name());
  EXPECT_EQ((Lines{"Entering Testville",
                   "Help: \x09You can go back through these messages with the page-up and page-down keys."}),
            shown());
  EXPECT_TRUE(in_game && level_ready);
  EXPECT_FALSE(input_state.repeat_use);
  EXPECT_EQ(0, client.frames.scroll_offset);
  EXPECT_EQ("Bob", ids::get_name(2));
  EXPECT_EQ("", ids::get_name(150)) << "the monsters of the last level are forgotten";
  EXPECT_FALSE(play_state.card_mode);

  line(check_line(2, caves_, 1, 1, 1));
  EXPECT_EQ(Lines{"Entering Deep caves"}, shown()) << "the help comes with the first entry only";
  EXPECT_TRUE(play_state.card_mode) << "a ring level";
}

TEST_F(LevelEntry, AStaleOrMissingLevelIsAskedFor) {
  spit("cmaps/lvl001.map", town_ + " ");
  line(check_line(1, town_));
  EXPECT_EQ(Lines{"L 1"}, sent());
  EXPECT_EQ(0, me.map_level) << "the player stays where he was";
  EXPECT_EQ(5, me.x) << "but at the new cell";
  EXPECT_TRUE(play_state.level_request_pending);
  EXPECT_FALSE(in_game || level_ready);

  fs::remove("cmaps/lvl001.map");
  line(check_line(1, town_));
  EXPECT_EQ(Lines{"L 1"}, sent());
}

TEST_F(LevelEntry, TheTransferredLevelIsEnteredAndItsMemoryReset) {
  fs::remove("cmaps/lvl001.map");
  me.x = 5;
  play_state.level_request_pending = true;
  display_.memory.assign(MEMORY, 7);
  send_file_ahead(peer_, "cmaps/lvl001.map", town_);
  line("K 1 1 1 1 1 1 1 0");
  EXPECT_EQ((Lines{"*", "*", "**"}), sent());
  EXPECT_EQ(town_, slurp("cmaps/lvl001.map"));
  EXPECT_TRUE(has(shown(), "Entering Testville"));
  EXPECT_EQ(5, me.x) << "the transfer line's position is not used";
  EXPECT_EQ(1, me.map_level);
  EXPECT_FALSE(play_state.level_request_pending);
  EXPECT_EQ(1, display_.count("clear_map_memory")) << "a random or edited level starts unexplored";
  EXPECT_EQ(0, display_.memory[100]);
}

struct FatalCase {
  const char* name;
  const char* sent_name;  // the file the peer sends ("" none: the level file is damaged)
  const char* message;
};

TEST_F(LevelEntry, ALevelThatCannotBeHadEndsTheGame) {
  const FatalCase cases[] = {
      {"AnotherFile", "cmaps/lvl002.map", "Error transferring map ... disconnecting."},
      {"OutsideTheCache", "../lvl001.map", "Error transferring map ... disconnecting."},
      {"Damaged", "", "Error loading map ... disconnecting."},
  };
  for (const FatalCase& c : cases) {
    quit_flag = false;
    std::string l;
    if (*c.sent_name != 0) {
      send_file_ahead(peer_, c.sent_name, "not a level");
      l = "K 1 1 1 1 1 1 0 0";
    } else {
      spit("cmaps/lvl001.map", "damaged");
      l = sprintf_to_string("K 0 1 1 5 6 %x 0 0", crc32_bzip2("damaged", 7));
    }
    line(l);
    EXPECT_TRUE(has(shown(), c.message)) << c.name;
    EXPECT_EQ("q", sent().back()) << c.name;
    EXPECT_TRUE(quit_flag) << c.name;
    EXPECT_FALSE(in_game) << c.name;
  }
  EXPECT_FALSE(fs::exists("../lvl001.map"));
  EXPECT_EQ(caves_, slurp("cmaps/lvl002.map"));
}

TEST_F(LevelEntry, ReenteringTheSameLevelKeepsItsStaticCells) {
  line(check_line(1, town_));
  line("R " + encode_b222(5) + " " + encode_b222(6) + " " + encode_b222(1));
  objlist.add_object_default(150, 'i', Item(0x2A0), 4, 4, -1);
  copy_obj_list();
  shown();
  line(check_line(1, town_, 7, 7));
  EXPECT_TRUE(shown().empty()) << "no second \"Entering\"";
  EXPECT_TRUE(objgrid.is_static_at(2, 2));
  EXPECT_EQ(-1, objgrid.get_id(4, 4));
  EXPECT_EQ(7, me.x);

  line(check_line(2, caves_));
  line(check_line(1, town_));
  EXPECT_TRUE(has(shown(), "Entering Testville")) << "back from another level";
  EXPECT_FALSE(objgrid.is_static_at(2, 2)) << "cleared until the next refresh";
}

TEST_F(LevelEntry, AShortLineChangesNothing) {
  gc_interface_mode = NPCTALK;
  input_state.repeat_use = true;
  line("K 0 1 1 5");
  EXPECT_EQ(NPCTALK, gc_interface_mode);
  EXPECT_TRUE(input_state.repeat_use);
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(LEVEL_IGNORED, change_level("K 0 1 1 5"));
}

// The checksum is the sixth number: without it the line changes nothing; with it (and
// nothing after) the cached level is entered.
TEST_F(LevelEntry, TheChecksumIsTheLastNumberALineNeeds) {
  const unsigned crc = crc32_bzip2(town_.data(), town_.size());
  const struct {
    const char* label;
    std::string line;
    bool entered;
  } cases[] = {
      {"four numbers", "K 0 1 1 5", false},
      {"five: no checksum", "K 0 1 1 5 6", false},
      {"six: the checksum", sprintf_to_string("K 0 1 1 5 6 %x", crc), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    me.map_level = 0;
    me.x = me.y = 0;
    in_game = false;
    EXPECT_EQ(c.entered ? LEVEL_ENTERED : LEVEL_IGNORED, change_level(c.line));
    EXPECT_EQ(c.entered ? 5 : 0, me.x);
    EXPECT_EQ(c.entered ? 6 : 0, me.y);
    EXPECT_TRUE(sent().empty()) << "no map asked for";
  }
}

TEST_F(LevelEntry, AClosedLevelGivesInputBackOnlyOnALoadedLevel) {
  line("K 0 -1 -1 1 1 1");
  EXPECT_EQ(Lines{"Level closed!"}, shown());
  EXPECT_FALSE(in_game || level_ready) << "nothing to play on yet";

  line(check_line(1, town_));
  level_ready = false;
  gc_interface_mode = NPCTALK;
  shown();
  line("K 0 -1 -1 1 1 1");
  EXPECT_EQ((Lines{"Bye!", "Level closed!"}), shown());
  EXPECT_TRUE(level_ready) << "a refused level change gives input back";
  EXPECT_EQ(1, me.map_level);
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

// The server's tile lines change the level in play; its cached file follows at the main
// loop's pace (every two seconds) and when play ends, not per line. A level left waits in
// memory for that pace, and is entered again from there.
TEST_F(LevelEntry, TileLinesReachTheCachedLevelAtThePaceAndAsPlayEnds) {
  tiledata.map_tiles[64].gfx_tile = 64;  // tiles a level file may hold (the fixture's globals come back)
  tiledata.map_tiles[65].gfx_tile = 65;
  line(check_line(1, town_));
  line("N t 3 4 1 64");
  line("N t 4 4 1 64");
  line("N t 4 4 1 65");
  const std::string changed = level_bytes(1, "Testville", {{3, 4, 64}, {4, 4, 65}});
  line(check_line(2, caves_));
  EXPECT_EQ("Deep caves", cmap.get_name());
  EXPECT_EQ(town_, slurp("cmaps/lvl001.map")) << "written as the level is left";
  line(check_line(1, changed));
  EXPECT_TRUE(sent().empty()) << "the changes in memory are the server's copy";
  EXPECT_EQ(65, cmap.get_tile(4, 4));
  line(check_line(2, caves_));
  EXPECT_TRUE(write_held_cache_files());
  EXPECT_EQ(changed, slurp("cmaps/lvl001.map")) << "written at the pace";
  EXPECT_FALSE(write_held_cache_files()) << "nothing waits any more";

  line("N t 1 2 2 64");
  client.end_play();
  EXPECT_EQ(level_bytes(2, "Deep caves", {{1, 2, 64}}), slurp("cmaps/lvl002.map")) << "written as play ends";
}

// A server alternating two cached levels, a change on each before it leaves: no change of
// level writes anything, each level is entered from what waits of it in memory, and what
// waits is written at the pace and as play ends, every change kept.
TEST_F(LevelEntry, LevelsChangedInTurnWaitForThePace) {
  tiledata.map_tiles[64].gfx_tile = 64;
  tiledata.map_tiles[65].gfx_tile = 65;
  std::vector<TileAt> town_changes, caves_changes;
  line(check_line(1, town_));
  display_.memory[7] = 1;
  const int64_t writes = level_cache_writes;
  constexpr int CHANGES = 100;
  for (int i = 0; i < CHANGES; ++i) {
    const bool in_town = i % 2 == 0;
    std::vector<TileAt>& changes = in_town ? town_changes : caves_changes;
    const TileAt cell{i / 2 % 20, i / 40 % 20, i % 4 == 0 ? 64 : 65};
    line(sprintf_to_string("N t %d %d %d %d", cell.x, cell.y, in_town ? 1 : 2, cell.tile));
    changes.push_back(cell);
    line(in_town ? check_line(2, level_bytes(2, "Deep caves", caves_changes))
                 : check_line(1, level_bytes(1, "Testville", town_changes)));
    display_.memory[static_cast<size_t>(i)] = 1;
  }
  EXPECT_TRUE(sent().empty()) << "each level entered from its changes";
  EXPECT_EQ(writes, level_cache_writes) << "a write at a change of level";
  EXPECT_EQ(town_, slurp("cmaps/lvl001.map"));
  EXPECT_EQ(caves_, slurp("cmaps/lvl002.map"));
  EXPECT_FALSE(fs::exists("cmaps/Anna.001.mm"));
  EXPECT_FALSE(fs::exists("cmaps/Anna.002.mm"));

  // The town is in play: the caves wait, with what was explored of them.
  ASSERT_EQ(1, cmap.level);
  EXPECT_TRUE(write_held_cache_files());
  EXPECT_EQ(level_bytes(2, "Deep caves", caves_changes), slurp("cmaps/lvl002.map"));
  EXPECT_TRUE(fs::exists("cmaps/Anna.002.mm"));
  EXPECT_EQ(writes + 1, level_cache_writes);
  client.end_play();
  EXPECT_EQ(level_bytes(1, "Testville", town_changes), slurp("cmaps/lvl001.map"));
  const std::string town_area = inflate(memory_file().substr(6));
  ASSERT_EQ(MEMORY, town_area.size());
  EXPECT_EQ(1, town_area[7]) << "explored before the first change of level";
  EXPECT_EQ(1, town_area[CHANGES - 1]) << "explored at the last";
}

// A server taking the player round more levels than the hold, a change on each before he
// leaves it: no change of level writes a file, past the hold either. Past it the level left
// longest ago is dropped unwritten, before any explored area, and its next entry asks the
// server for it again instead of entering its file, which is behind; the rest is written
// at the pace.
TEST_F(LevelEntry, LevelsPastTheHoldAreDroppedNotWrittenAtAChange) {
  tiledata.map_tiles[64].gfx_tile = 64;
  constexpr int LEVELS = static_cast<int>(MAX_HELD_FILES) + 4;
  // The last level stays in play; the first's explored area waits beside the levels left.
  constexpr int LEFT = LEVELS - 1, DROPPED = LEFT + 1 - static_cast<int>(MAX_HELD_FILES);
  std::vector<std::string> original(LEVELS + 1), changed(LEVELS + 1);
  const auto file_of = [](int n) { return sprintf_to_string("cmaps/lvl%03d.map", n); };
  for (int n = 1; n <= LEVELS; ++n) {
    const std::string name = "Level " + std::to_string(n);
    original[static_cast<size_t>(n)] = level_bytes(n, name);
    changed[static_cast<size_t>(n)] = level_bytes(n, name, {{n % 20, 3, 64}});
    spit(file_of(n), original[static_cast<size_t>(n)]);
  }
  line(check_line(1, original[1]));
  display_.memory[1] = 1;
  const int64_t writes = level_cache_writes;
  for (int n = 1; n < LEVELS; ++n) {
    line(sprintf_to_string("N t %d 3 %d 64", n % 20, n));
    line(check_line(n + 1, original[static_cast<size_t>(n + 1)]));
  }
  EXPECT_TRUE(sent().empty()) << "each level entered from its file";
  EXPECT_EQ(writes, level_cache_writes) << "a write at a change of level";
  for (int n = 1; n <= LEVELS; ++n) EXPECT_EQ(original[static_cast<size_t>(n)], slurp(file_of(n))) << n;
  EXPECT_FALSE(fs::exists("cmaps/Anna.001.mm"));

  // The first level, as the server has it since the change: its copy here was dropped.
  line(check_line(1, changed[1]));
  EXPECT_EQ(Lines{"L 1"}, sent()) << "entered from a file without the change";
  ASSERT_EQ(LEVELS, cmap.level);

  EXPECT_TRUE(write_held_cache_files());
  EXPECT_EQ(writes + LEFT - DROPPED, level_cache_writes);
  for (int n = 1; n <= LEFT; ++n) {
    const size_t i = static_cast<size_t>(n);
    EXPECT_EQ(n <= DROPPED ? original[i] : changed[i], slurp(file_of(n))) << n;
  }
  ASSERT_TRUE(fs::exists("cmaps/Anna.001.mm")) << "what was explored is kept over the levels";
  EXPECT_EQ(1, inflate(memory_file().substr(6))[1]);
}

// A step onto the edge of a town takes the player off it: the input waits for the next
// level. The town, left by the transfer that follows, keeps what was explored of it, as any
// level left does: written at the pace, or as play ends however it ends.
TEST_F(LevelEntry, ATownLeftByATransferKeepsItsExploredArea) {
  const std::string land = level_bytes(0, "Land");
  for (const bool by_pace : {true, false}) {
    SCOPED_TRACE(by_pace ? "at the pace" : "as play ends");
    fs::remove("cmaps/Anna.001.mm");
    fs::remove("cmaps/Anna.000.mm");
    fs::remove("cmaps/lvl000.map");
    in_game = false;
    line(check_line(1, town_));
    display_.memory[40] = 3;
    in_game = false;  // the step onto the edge
    send_file_ahead(peer_, "cmaps/lvl000.map", land);
    line("K 1 0 0 5 5 0 0");
    ASSERT_EQ("Land", cmap.get_name());
    EXPECT_EQ(0, display_.memory[40]) << "the land is unexplored";
    display_.memory[41] = 4;
    if (by_pace)
      EXPECT_TRUE(write_held_cache_files());
    else
      client.end_play();
    ASSERT_TRUE(fs::exists("cmaps/Anna.001.mm"));
    EXPECT_EQ(3, inflate(memory_file().substr(6))[40]);
    EXPECT_EQ(!by_pace, fs::exists("cmaps/Anna.000.mm")) << "the level in play's, as play ends";
  }
}

// Past the cache's bound the file used longest ago goes first: entering a cached level
// counts as a use of its file, however old it is.
TEST_F(LevelEntry, TheCacheRemovesTheFileUsedLongestAgo) {
  client_config.set("map_cache_files", 3);
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time("cmaps/lvl001.map", now - std::chrono::hours(2));
  fs::last_write_time("cmaps/lvl002.map", now - std::chrono::hours(1));
  line(check_line(1, town_));
  display_.memory[0] = 1;  // a cell of the town explored
  // A third level arrives (three files); the town's memory waits for the pace (four).
  const std::string third = level_bytes(3, "Third");
  send_file_ahead(peer_, "cmaps/lvl003.map", third);
  line("K 1 3 3 1 1 1 0 0");
  ASSERT_EQ(third, slurp("cmaps/lvl003.map"));
  EXPECT_TRUE(fs::exists("cmaps/lvl002.map"));
  EXPECT_TRUE(write_held_cache_files());
  EXPECT_TRUE(fs::exists("cmaps/Anna.001.mm"));
  EXPECT_TRUE(fs::exists("cmaps/lvl001.map")) << "used an hour after the caves' file was written";
  EXPECT_FALSE(fs::exists("cmaps/lvl002.map"));
}

// An explored area written at the pace was last used when its level was left, not when it
// was written: the trim, which removes the files used longest ago first, keeps the levels
// entered since before it.
TEST_F(LevelEntry, AHeldFileIsDatedToWhenItsLevelWasLeft) {
  constexpr int64_t LEFT_MS = 1000000, HOUR_MS = 3600 * 1000;
  platform::set_fake_clock(LEFT_MS);
  line(check_line(1, town_));
  display_.memory[0] = 1;
  line(check_line(2, caves_));
  platform::set_fake_clock(LEFT_MS + HOUR_MS);
  EXPECT_TRUE(write_held_cache_files());
  const auto age = fs::file_time_type::clock::now() - fs::last_write_time("cmaps/Anna.001.mm");
  EXPECT_GE(age, std::chrono::minutes(59)) << "written an hour after the town was left";
  EXPECT_LT(age, std::chrono::minutes(61));
}

// A user's file of a cache name stays and takes none of the cache's bound, however large;
// a bound the level in play's files alone pass leaves them, and the log says the cache is
// past it.
TEST_F(LevelEntry, TheCachesBoundCountsOnlyWhatTheClientWrote) {
  client_config.set("map_cache_bytes", 100000);
  spit("cmaps/lvl999.map", "");
  fs::resize_file("cmaps/lvl999.map", 1 << 20);
  fs::last_write_time("cmaps/lvl999.map", fs::file_time_type::clock::now() - std::chrono::hours(24));
  line(check_line(1, town_));
  display_.memory[0] = 1;
  line(check_line(2, caves_));
  EXPECT_TRUE(write_held_cache_files()) << "the town's explored area, then a trim";
  EXPECT_TRUE(fs::exists("cmaps/lvl001.map")) << "the cache holds its bound";
  EXPECT_TRUE(fs::exists("cmaps/Anna.001.mm"));
  EXPECT_EQ(1u << 20, fs::file_size("cmaps/lvl999.map"));
  EXPECT_EQ(std::string::npos, slurp("cl_log.txt").find("the level cache")) << "nothing removed";

  client_config.set("map_cache_bytes", 10);
  line("N t 1 2 2 64");
  EXPECT_TRUE(write_changed_level());
  EXPECT_FALSE(fs::exists("cmaps/lvl001.map"));
  EXPECT_FALSE(fs::exists("cmaps/Anna.001.mm"));
  EXPECT_TRUE(fs::exists("cmaps/lvl002.map")) << "the level in play";
  EXPECT_TRUE(fs::exists("cmaps/lvl999.map")) << "the user's";
  const std::string log = slurp("cl_log.txt");
  EXPECT_NE(std::string::npos, log.find("the level cache is past its bound of 2000 files and 10 bytes: 2 older files removed"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("holds its bound")) << log;
}

// A level line naming the level in play, the server's copy being the one in play, reads
// nothing however many come: a step within the level. The level's changes are checked once
// per stretch; another cached level costs its file's checksum and its reading.
TEST_F(LevelEntry, LevelLinesOfTheLevelInPlayReadNothing) {
  tiledata.map_tiles[64].gfx_tile = 64;
  line(check_line(1, town_));
  const int64_t readings = level_readings;
  for (int i = 0; i < 200; ++i) line(check_line(1, town_, 5 + i % 3, 6));
  EXPECT_EQ(readings, level_readings);
  EXPECT_EQ(5 + 199 % 3, me.x) << "each line places the player";
  line("N t 3 4 1 64");
  const std::string changed = level_bytes(1, "Testville", {{3, 4, 64}});
  for (int i = 0; i < 100; ++i) line(check_line(1, changed));
  EXPECT_EQ(readings + 1, level_readings) << "the changed level's checksum, once";
  line(check_line(2, caves_));
  EXPECT_EQ(readings + 3, level_readings);
  EXPECT_TRUE(sent().empty());
}

// --- the explored-area memory ---------------------------------------------------------------

TEST_F(LevelEntry, TheMemoryIsSavedOnLeavingAndRestoredOnReturning) {
  line(check_line(1, town_));
  for (size_t i = 0; i < MEMORY; ++i) display_.memory[i] = static_cast<uint8_t>(i % 7);
  const std::vector<uint8_t> explored = display_.memory;
  line(check_line(2, caves_));
  EXPECT_FALSE(fs::exists("cmaps/Anna.001.mm")) << "it waits for the pace";
  write_held_cache_files();
  const std::string saved = memory_file();
  ASSERT_EQ("ZZZ:::", saved.substr(0, 6));
  const std::string cells = inflate(saved.substr(6));
  ASSERT_EQ(MEMORY, cells.size());
  EXPECT_EQ(std::string(explored.begin(), explored.end()), cells);
  EXPECT_EQ(0, display_.memory[1]) << "the caves are unexplored";

  line(check_line(1, town_));
  EXPECT_EQ(explored, display_.memory);
  EXPECT_FALSE(fs::exists("cmaps/Anna.002.mm")) << "nothing of the caves explored: nothing to keep";

  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time("cmaps/Anna.001.mm", long_ago);
  line(check_line(2, caves_));
  write_held_cache_files();
  EXPECT_EQ(long_ago, fs::last_write_time("cmaps/Anna.001.mm")) << "the town's memory, unchanged, written again";
  display_.memory[1] = 5;
  line(check_line(1, town_));
  line(check_line(2, caves_));
  EXPECT_EQ(5, display_.memory[1]) << "what was explored of the caves, from memory";
  display_.memory[2] = 6;
  line(check_line(1, town_));
  write_held_cache_files();
  line(check_line(2, caves_));
  EXPECT_EQ(6, display_.memory[2]) << "and from its file";
}

// A level line naming the level in play (a step within it) enters it from the changes its
// file does not hold yet: neither it nor the explored area is written for the line, and the
// changes stay for their write. One naming a level the client has no file of only asks.
TEST_F(LevelEntry, ALevelLineOfTheLevelInPlayWritesNothing) {
  tiledata.map_tiles[64].gfx_tile = 64;  // a tile a level file may hold (the fixture's globals come back)
  line(check_line(1, town_));
  display_.memory[3] = 2;
  line("N t 3 4 1 64");
  const std::string changed = level_bytes(1, "Testville", {{3, 4, 64}});
  const int64_t writes = level_cache_writes;
  line(check_line(1, changed, 8, 9));
  EXPECT_TRUE(sent().empty()) << "not asked for: it is current";
  EXPECT_EQ(8, me.x);
  EXPECT_EQ(64, cmap.get_tile(3, 4)) << "the change kept";
  EXPECT_EQ(2, display_.memory[3]) << "the explored area kept";
  line("K 0 77 77 5 5 0 0");
  EXPECT_EQ(Lines{"L 77"}, sent());
  line(check_line(1, town_));
  EXPECT_EQ(Lines{"L 1"}, sent()) << "the server's copy is not the level in play";
  EXPECT_EQ(writes, level_cache_writes);
  EXPECT_EQ(town_, slurp("cmaps/lvl001.map"));
  EXPECT_FALSE(fs::exists("cmaps/Anna.001.mm"));
  EXPECT_TRUE(write_changed_level()) << "the changes stay for the timer";
  EXPECT_EQ(changed, slurp("cmaps/lvl001.map"));
}

struct MemoryCase {
  const char* name;
  std::string file;
  size_t set;  // how many leading cells come back as 9
};

TEST_F(LevelEntry, OldShortAndLongMemories) {
  const MemoryCase cases[] = {
      {"Raw", std::string(MEMORY, '\x09'), MEMORY},
      {"RawShort", std::string(1000, '\x09'), 1000},
      {"Compressed", "ZZZ:::" + deflate(std::string(MEMORY, '\x09')), MEMORY},
      {"CompressedLong", "ZZZ:::" + deflate(std::string(70000, '\x09')), MEMORY},
      {"CompressedShort", "ZZZ:::" + deflate(std::string(1000, '\x09')), 1000},
      {"Broken", "ZZZ:::not compressed", 0},
  };
  cmap.level = 1;
  for (const MemoryCase& c : cases) {
    spit("cmaps/Anna.001.mm", c.file);
    display_.memory.assign(MEMORY, 3);
    load_map_memory();
    const size_t set = static_cast<size_t>(std::count(display_.memory.begin(), display_.memory.end(), 9));
    EXPECT_EQ(c.set, set) << c.name;
    EXPECT_EQ(MEMORY - c.set, static_cast<size_t>(std::count(display_.memory.begin(), display_.memory.end(), 0)))
        << c.name << ": the rest is cleared";
  }
}

TEST_F(LevelEntry, TheMemorysFileNameKeepsToTheCache) {
  const std::pair<const char*, const char*> cases[] = {
      {"Anna", "cmaps/Anna.001.mm"},       {"a/b", "cmaps/a_b.001.mm"},   {"Anna[GM]", "cmaps/Anna.001.mm"},
      {"../up", "cmaps/___up.001.mm"},     {"Mr. X", "cmaps/Mr__X.001.mm"}, {"Zo\xc3\xab", "cmaps/Zo__.001.mm"},
      {"under_score-dash", "cmaps/under_score-dash.001.mm"},
  };
  cmap.level = 1;
  for (const auto& [name, file] : cases) {
    set_explorer(name);
    EXPECT_EQ(file, map_memory_file_name()) << name;
  }
  set_explorer("a/b");
  me.name = "Renamed";
  load_map_memory();
  display_.memory[0] = 1;
  save_map_memory();
  EXPECT_TRUE(fs::exists("cmaps/a_b.001.mm")) << "the character logged in as, whatever the server calls him";
  cmap.level = -1;
  set_explorer("Nobody");
  load_map_memory();
  save_map_memory();
  EXPECT_FALSE(fs::exists("cmaps/Nobody.-01.mm"));
  EXPECT_EQ(3, std::distance(fs::directory_iterator("cmaps"), fs::directory_iterator()))
      << "the two level files and one memory";
}

}  // namespace

// A level's item or feature file that lies there but cannot be read when the level loads:
// nothing is written over it, the level stays loaded while what was put down waits for it,
// and once a retry reads it its piles join those put down meanwhile, square by square.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "level_life_fixture.h"
#include "world/levels/held_file_reads.h"

// A namespace of its own: the file shares its batch with others that name their helpers alike.
namespace held_files {
namespace {

namespace fs = std::filesystem;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using JoinedPiles = SMapTest;

// On a square both hold, the level's loose items stay on top and the file's come under
// them, above the level's first chest: each chest keeps what lay under it. A file's stack
// joins the level's stack of the same when both are ownerless and saved and their sum
// fits a record.
TEST_F(JoinedPiles, TheFilesPilesJoinThoseOfTheLevel) {
  struct Case {
    const char* label;
    std::function<void(SMap&)> put_down;  // the level's pile on (2, 2), bottom first
    const char* file;
    const char* joined;
  } cases[] = {
      {"an empty square takes the file's pile", [](SMap&) {}, "ITEM 1f3 1 2 2 \nITEM 101 3 2 2 \n", "1x1f3 3x101"},
      {"a stack joins the level's stack of the same",
       [](SMap& m) { m.pile_item(2, 2, 5, Item(I_BREAD), false, -1, ""); }, "ITEM 101 3 2 2 \nITEM 1f3 1 2 2 \n",
       "8x101 1x1f3"},
      {"what a player left to decay, or owns, stays a record of its own",
       [](SMap& m) {
         m.pile_item(2, 2, 5, Item(I_BREAD), true, 90, "");
         m.pile_item(2, 2, 2, Item(I_BREAD), false, -1, "Ann");
       },
       "ITEM 101 3 2 2 \nITEM 101 1 2 2 Ann\n", "2x101@Ann 5x101nt90 3x101 1x101@Ann"},
      {"the level's chest keeps what lies in it, under the file's loose items",
       [](SMap& m) {
         m.pile_item(2, 2, 4, Item(I_BREAD), false, -1, "");
         m.pile_item(2, 2, 1, Item(I_CHEST), false, -1, "");
       },
       "ITEM 101 3 2 2 \nITEM 1f3 1 2 2 \n", "3x101 1x1f3 1x108 4x101"},
      {"the file's chest comes with what lay in it",
       [](SMap& m) { m.pile_item(2, 2, 2, Item(I_BREAD), false, -1, ""); },
       "ITEM 101 1 2 2 \nITEM 108 1 2 2 \nITEM 101 6 2 2 \n", "3x101 1x108 6x101"},
      {"a stack too large for one record stays two",
       [](SMap& m) { m.pile_item(2, 2, INT_MAX - 5, Item(I_BREAD), false, -1, ""); }, "ITEM 101 10 2 2 \n",
       "2147483642x101 10x101"},
      {"the level's furniture stays on top",
       [](SMap& m) {
         m.pile_item(2, 2, 1, Item(I_TABLE), false, -1, "");
         m.set_as_furniture(2, 2);
       },
       "ITEM 101 2 2 2 \n", "1x150f 2x101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(5, 5);
    c.put_down(*map);
    // The rows of a level in play are made: the save after the join makes the joined anew.
    ASSERT_EQ(0, map->save_items());
    map->join_items(c.file);
    EXPECT_EQ(c.joined, pile_text(*map, 2, 2));
    ASSERT_EQ(0, map->save_items());
    EXPECT_EQ(map->items_text(), slurp("smaps/lvl007.itm")) << "the joined piles' lines are made anew";
  }
}

class HeldLevelFiles : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    write_level(5, {"......", "......", "......", "......", "......", "......"}, [](SMap& m) {
      m.pile_item(2, 2, 3, Item(I_BREAD), false, -1, "");
      m.pile_item(4, 4, 1, Item(I_SWORD), false, -1, "");
      m.add_feat(1, 1, SIGN, 0, 0, 0, Item(0), "welcome");
    });
    items = slurp(ITEMS);
    features = slurp(FEATURES);
  }

  // A folder in the file's place: it lies there but cannot be read (EISDIR), as a failing
  // disk answers.
  static void unreadable(const char* path) {
    fs::remove(path);
    fs::create_directories(std::string(path) + "/inside");
  }
  static void mended(const char* path, const std::string& content) {
    fs::remove_all(path);
    spit(path, content);
  }

  // A retry of the held files, and what its reads brought taken once they are answered.
  static void retry_and_take() {
    retry_held_level_files();
    wait_for_held_file_reads();
    take_held_level_reads();
  }

  static constexpr const char* ITEMS = "smaps/lvl005.itm";
  static constexpr const char* FEATURES = "smaps/lvl005.fea";
  std::string items, features;
};

// Both files cannot be read at the load: the level plays without them, its saves and its
// unloading write nothing over them, and the log says so once however often the retry
// fails. Once the disk reads them, the piles put down meanwhile join the file's, the
// features come back, and the files are written whole from then on.
TEST_F(HeldLevelFiles, AFileThatCannotBeReadIsKeptUntilARetryReadsIt) {
  unreadable(ITEMS);
  unreadable(FEATURES);
  ASSERT_EQ(0, load_map(5, false, -1));
  SMap* map = get_loaded_map(5);
  ASSERT_NE(nullptr, map);
  EXPECT_TRUE(map->items_held());
  EXPECT_TRUE(map->features_held());
  EXPECT_EQ("", pile_text(*map, 2, 2));
  EXPECT_EQ(FEATURE_NONE, map->get_feat_typ(1, 1));

  map->add_item(2, 2, 2, Item(I_BREAD), false, -1, "");
  map->add_item(3, 3, 1, Item(I_SWORD), false, -1, "");
  EXPECT_EQ(1, map->save_items());
  EXPECT_EQ(1, map->save_features());
  EXPECT_EQ(6, unload_map(5, true)) << "what was put down waits for the file's piles";
  retry_and_take();
  retry_and_take();
  ASSERT_EQ(map, get_loaded_map(5));
  EXPECT_TRUE(map->items_held());
  EXPECT_TRUE(fs::is_directory(ITEMS)) << "nothing took the file's place";
  EXPECT_TRUE(fs::is_directory(FEATURES));
  const std::string log = log_text();
  EXPECT_EQ(1u, count_of(log, "level 5: cannot read smaps/lvl005.itm (Is a directory)")) << log;
  EXPECT_EQ(1u, count_of(log, "level 5: its piles stay out of the game")) << log;
  EXPECT_EQ(1u, count_of(log, "level 5: its features stay out of the game")) << log;
  EXPECT_EQ(1u, count_of(log, "smaps/lvl005.itm not written: it has not been read yet")) << log;
  EXPECT_EQ(1u, count_of(log, "smaps/lvl005.fea not written: it has not been read yet")) << log;
  EXPECT_EQ(1u, count_of(log, "level 5 stays loaded: what was put down on it waits for smaps/lvl005.itm")) << log;

  mended(ITEMS, items);
  mended(FEATURES, features);
  take_calls();
  retry_and_take();
  EXPECT_FALSE(map->items_held());
  EXPECT_FALSE(map->features_held());
  EXPECT_EQ("5x101", pile_text(*map, 2, 2));
  EXPECT_EQ("1x1f3", pile_text(*map, 4, 4));
  EXPECT_EQ("1x1f3", pile_text(*map, 3, 3));
  EXPECT_EQ("welcome", map->get_feat_text(1, 1));
  EXPECT_EQ(std::vector<std::string>{"views 5"}, take_calls());
  EXPECT_TRUE(holds(log_text(), "level 5: smaps/lvl005.itm read after 3 failed reads")) << log_text();

  ASSERT_EQ(0, map->save_items());
  ASSERT_EQ(0, map->save_features());
  const std::string saved = slurp(ITEMS);
  for (const char* line : {"ITEM 00000101 5 2 2 ", "ITEM 000001f3 1 3 3 ", "ITEM 000001f3 1 4 4 "})
    EXPECT_TRUE(holds(saved, line)) << line << "\n" << saved;
  EXPECT_TRUE(holds(slurp(FEATURES), "welcome"));
  EXPECT_EQ(0, unload_map(5, true));
}

// A held file that is gone by the retry is what a missing file is: an empty part of the
// level, which keeps what was put down and saves it.
TEST_F(HeldLevelFiles, AHeldFileThatIsGoneLetsGo) {
  unreadable(ITEMS);
  ASSERT_EQ(0, load_map(5, false, -1));
  SMap* map = get_loaded_map(5);
  ASSERT_NE(nullptr, map);
  EXPECT_EQ("welcome", map->get_feat_text(1, 1)) << "the feature file was read";
  map->add_item(2, 2, 2, Item(I_BREAD), false, -1, "");
  fs::remove_all(ITEMS);
  retry_and_take();
  EXPECT_FALSE(map->items_held());
  EXPECT_EQ("2x101", pile_text(*map, 2, 2));
  EXPECT_EQ(0, unload_map(5, true));
  EXPECT_EQ("ITEM 00000101 2 2 2 \n", slurp(ITEMS));
}

// A copy of a level for one player is not made from a template whose files cannot be read:
// it would lack what they hold (its stairs out, say).
TEST_F(HeldLevelFiles, NoInstanceIsMadeOfATemplateThatCannotBeRead) {
  player_table[1].name = "Ann";
  for (const char* path : {FEATURES, ITEMS}) {
    SCOPED_TRACE(path);
    unreadable(path);
    EXPECT_EQ(-1, create_instance_map(1, 5, "", 0));
    EXPECT_TRUE(holds(log_text(), "instance of level 5 refused")) << log_text();
    mended(path, path == FEATURES ? features : items);
  }
  EXPECT_EQ(300, create_instance_map(1, 5, "", 0));
}

}  // namespace
}  // namespace held_files

// The level's item and feature files: their exact lines, the reader's rules, and that a
// level's ground and features come back as they were saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/config.h"
#include "smap_fixture.h"

namespace {

class LevelFiles : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    // The seam takes a plain function: it reaches the running test through `current`.
    current = this;
    level_services.add_basic_npc = [](int x, int y, int lvl, int code, const std::string& name,
                                      const std::string& reply) {
      current->npcs.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(lvl) + " " +
                     std::to_string(code) + " [" + name + "] [" + reply + "]");
    };
  }

  // Every pile of the level, top first, and every feature, cell by cell.
  static std::string ground(const SMap& map) {
    std::string out;
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x) {
        for (const MapItem* p = map.get_item_ptr(x, y); p; p = p->next)
          out += std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p->qty) + "x" + p->code.str() +
                 " [" + p->owner + "]" + (p->nosave ? " n" : "") + (p->furniture ? " f" : "") +
                 (p->time_added != -1 ? " t" : "") + "\n";
        if (map.get_feat_typ(x, y) != FEATURE_NONE)
          out += std::to_string(x) + "," + std::to_string(y) + ": feature " + std::to_string(map.get_feat_typ(x, y)) +
                 " " + std::to_string(map.get_feat_val(x, y)) + " " + map.get_feat_itm(x, y).str() + " " +
                 std::to_string(map.get_feat_dest_x(x, y)) + " " + std::to_string(map.get_feat_dest_y(x, y)) + " [" +
                 map.get_feat_text(x, y) + "]\n";
      }
    return out;
  }
  static std::string spawner_list(const SMap& map) {
    std::string out;
    for (const Spawner& s : map.spawners.list)
      out += std::to_string(s.sp_type) + " " + std::to_string(s.sp_code) + " " + std::to_string(s.sp_rate) + " " +
             std::to_string(s.sp_map_level) + " " + std::to_string(s.sp_max) + " " + std::to_string(s.x) + "," +
             std::to_string(s.y) + " " + std::to_string(s.sp_area) + " " + std::to_string(s.quest_id) + " [" +
             s.script + "]" + (s.disabled ? " disabled" : "") + "\n";
    return out;
  }

  std::vector<std::string> npcs;
  static inline LevelFiles* current = nullptr;
};

TEST_F(LevelFiles, FileNames) {
  auto map = open_level(3, 3, 7);
  EXPECT_EQ("smaps/lvl007.itm", map->get_items_filename());
  EXPECT_EQ("smaps/lvl007.fea", map->get_features_filename());
  map->is_random = true;
  map->level = 40;
  EXPECT_EQ("smaps/rlvl040.itm", map->get_items_filename());
  server_dir_suffix = "_test";
  auto other = open_level(3, 3, 1234);
  EXPECT_EQ("smaps_test/lvl1234.fea", other->get_features_filename());
}

TEST_F(LevelFiles, ItemLinesAsWritten) {
  auto map = open_level(10, 10);
  map->pile_item(4, 5, 3, Item(I_BREAD), false, -1, "");
  map->pile_item(1, 6, 1, Item(I_SWORD, 0x21), false, -1, "Ann");
  Item named(I_SWORD);
  named.setName("Sting");
  map->pile_item(1, 6, 2, named, false, -1, "");
  map->pile_item(2, 5, 1, Item(I_ORE), false, -1, "");
  ASSERT_EQ(0, map->save_items());
  // Rows from the top, cells from the left, each pile from its top.
  EXPECT_EQ("ITEM 00000172 1 2 5 \n"
            "ITEM 00000101 3 4 5 \n"
            "ITEM 000001f3..Sting 2 1 6 \n"
            "ITEM 000001f3.21 1 1 6 Ann\n",
            slurp("smaps/lvl007.itm"));
}

TEST_F(LevelFiles, ItemsComeBackAsTheyWereSaved) {
  auto map = open_level(20, 20);
  Item long_named(I_SWORD | (3 << 12), 0x15);
  long_named.setName(std::string(110, 'x') + " of the deep");
  map->pile_item(3, 3, 1, long_named, false, -1, "Somebody");
  map->pile_item(3, 3, 7, Item(I_BREAD), false, -1, "");
  map->pile_item(19, 19, 2, Item(I_SWORD), false, -1, "Ann");
  map->pile_item(0, 0, 1, Item(I_CHEST), false, -1, "");
  ASSERT_EQ(0, map->save_items());
  const std::string text = slurp("smaps/lvl007.itm");
  ASSERT_NE(std::string::npos, text.find(std::string(110, 'x') + "_of_the_deep 1 3 3 Somebody\n"));

  auto again = open_level(20, 20);
  ASSERT_EQ(0, again->load_items());
  EXPECT_EQ(ground(*map), ground(*again));
  EXPECT_EQ(long_named, again->get_item_ptr(3, 3)->next->code);
}

TEST_F(LevelFiles, WhatTheItemReaderKeeps) {
  struct Case {
    const char* label;
    std::string line;
    bool instance;
    std::string expected;  // the ground of the 10 x 10 level afterwards
  } cases[] = {
      {"no owner", "ITEM 101 3 4 5", false, "4,5: 3x101 []\n"},
      {"an owner", "ITEM 00000101 3 4 5 Ann", false, "4,5: 3x101 [Ann]\n"},
      {"a line end from Windows", "ITEM 101 3 4 5 Ann\r", false, "4,5: 3x101 [Ann]\n"},
      {"no cell", "ITEM 101 3 4", false, ""},
      {"not an item line", "ITEMS 101 3 4 5", false, ""},
      {"a cell outside", "ITEM 101 3 10 5", false, ""},
      {"a negative cell", "ITEM 101 3 -1 5", false, ""},
      {"no definition", "ITEM 1ff 3 4 5", false, ""},
      {"ore", "ITEM 3172 9 4 5", false, ""},
      {"a hidden token", "ITEM 127 1 4 5", false, ""},
      {"flag", "ITEM 17a 1 4 5", false, ""},
      {"the other flag", "ITEM 17b 1 4 5", false, ""},
      {"plain 294", "ITEM 126 1 4 5", false, ""},
      {"294 with an extension", "ITEM 126.1 1 4 5", false, "4,5: 1x126.1 []\n"},
      {"256", "ITEM 100 1 4 5", false, "4,5: 1x100 []\n"},
      {"256 in an instance", "ITEM 100 1 4 5", true, ""},
      {"307 becomes 273 of its material", "ITEM 503133.2 1 4 5", false, "4,5: 1x3111.2 []\n"},
      {"1307 becomes 1308", "ITEM 51b.4 2 4 5", false, "4,5: 2x51c []\n"},
      {"1308 loses its extension", "ITEM 51c.4.Odd 2 4 5", false, "4,5: 2x51c []\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(10, 10);
    map->instance = c.instance;
    map->read_items(c.line + "\n");
    EXPECT_EQ(c.expected, ground(*map));
  }
  // Lines of one cell keep the file's order, first line on top, under what lay there.
  auto map = open_level(10, 10);
  map->pile_item(1, 1, 1, Item(I_TABLE), false, -1, "");
  map->read_items("ITEM 101 1 1 1\nITEM 1f3 2 1 1\n# no\n\nITEM 101 3 1 1 Ann\n");
  EXPECT_EQ("1,1: 1x150 []\n1,1: 1x101 []\n1,1: 2x1f3 []\n1,1: 3x101 [Ann]\n", ground(*map)) << "no joining";

  // Cells whose lines take turns keep their own orders, and the next level read starts
  // its piles afresh, leaving the last one's as they were.
  auto first = open_level(10, 10);
  first->read_items("ITEM 101 1 1 1\nITEM 1f3 1 2 2\nITEM 101 2 1 1\nITEM 1f3 2 2 2\n");
  const std::string first_ground = "1,1: 1x101 []\n1,1: 2x101 []\n2,2: 1x1f3 []\n2,2: 2x1f3 []\n";
  EXPECT_EQ(first_ground, ground(*first));
  auto second = open_level(10, 10);
  second->read_items("ITEM 101 5 1 1\n");
  EXPECT_EQ("1,1: 5x101 []\n", ground(*second));
  EXPECT_EQ(first_ground, ground(*first));
}

// Rows made ahead (as start-up makes them for the levels it keeps) are remade where the
// piles change after, and the file is what the piles hold.
TEST_F(LevelFiles, RowsMadeAheadFollowTheChangesAfter) {
  auto map = open_level(20, 20);
  map->read_items("ITEM 101 1 1 1\nITEM 1f3 2 5 5\nITEM 101 3 9 9 Ann\nITEM 101 1 12 12\n");
  map->prepare_item_rows();
  map->pile_item(5, 5, 4, Item(I_BREAD), false, -1, "");
  map->remove_item(9, 9);
  map->remove_item(12, 12);
  map->pile_item(3, 17, 1, Item(I_SWORD), false, -1, "Bo");
  ASSERT_EQ(0, map->save_items());
  const std::string text = slurp("smaps/lvl007.itm");
  EXPECT_EQ(map->items_text(), text);
  EXPECT_NE(std::string::npos, text.find(" 4 5 5 \n")) << text;
  EXPECT_EQ(std::string::npos, text.find(" 12 12 ")) << text;
}

// A save after a change makes again the lines of the changed piles only, whatever else
// lies in their rows, and the file is still what the piles hold: a pile grown, emptied,
// made where none was, changed in place, under a hook that came and went, at a row's ends.
TEST_F(LevelFiles, ASaveMakesTheLinesOfTheChangedPilesOnly) {
  server_config.set("decay_time", 10);
  auto map = open_level(12, 6);
  for (int y = 1; y < 5; ++y)
    for (int x = 0; x < 12; ++x)
      if ((x + y) % 4 != 0) map->pile_item(x, y, 1 + x, Item(I_BREAD), false, -1, "Ann");
  map->pile_item(6, 2, 1, Item(I_SWORD), false, 60, "");  // dropped: left out while items decay
  map->prepare_item_rows();
  ASSERT_EQ(map->items_text(), [&] {
    EXPECT_EQ(0, map->save_items());
    return slurp("smaps/lvl007.itm");
  }());
  struct Step {
    const char* label;
    std::function<void(SMap&)> change;
    uint64_t piles_made;  // the piles whose lines the save makes again
  } steps[] = {
      {"nothing changed", [](SMap&) {}, 0},
      {"a pile grown", [](SMap& m) { m.pile_item(5, 2, 2, Item(I_SWORD), false, -1, "Bo"); }, 1},
      {"a pile emptied", [](SMap& m) { while (m.get_item_ptr(2, 1)) m.remove_item(2, 1); }, 1},
      {"a new pile", [](SMap& m) { m.pile_item(3, 1, 1, Item(I_SWORD), false, -1, ""); }, 1},
      {"a row's first and last cells, one twice",
       [](SMap& m) {
         m.remove_item(1, 3);
         m.pile_item(11, 3, 1, Item(I_SWORD), false, -1, "");
         m.pile_item(1, 3, 3, Item(I_SWORD), false, -1, "");
       },
       2},
      {"a record changed in place", [](SMap& m) {
         m.get_item_ptr(7, 4)->qty = 99;
         m.pile_changed(7, 4);
       }, 1},
      {"a hook under the dropped sword", [](SMap& m) { m.add_feat(6, 2, FEATURE_HOOK, 0, 0, 0, Item(0), ""); }, 1},
      {"the hook gone", [](SMap& m) { m.del_feat(6, 2); }, 1},
      {"piles in three rows",
       [](SMap& m) {
         m.remove_item(5, 2);
         m.remove_item(9, 4);
         m.pile_item(0, 0, 1, Item(I_BREAD), false, -1, "");
       },
       3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    step.change(*map);
    const uint64_t before = map->item_cells_made();
    ASSERT_EQ(0, map->save_items());
    EXPECT_EQ(step.piles_made, map->item_cells_made() - before);
    EXPECT_EQ(map->items_text(), slurp("smaps/lvl007.itm"));
  }
  EXPECT_NE(std::string::npos, slurp("smaps/lvl007.itm").find(" 99 7 4 Ann\n"));
}

// The item rows of a level loaded in play are made ahead, a share of lines a pass, a row at
// a time; the save point after that makes the lines of the piles changed since only, not
// every line of what lies there, and the file is what the piles hold.
// The level's lines when it is loaded: a loaf on each of the first `per_row` cells of every row.
std::string loaves_in_every_row(int rows, int per_row) {
  std::string text;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < per_row; ++x) text += "ITEM 101 1 " + std::to_string(x) + " " + std::to_string(y) + " \n";
  return text;
}

// The shortest line of a loaf the item writer makes.
constexpr size_t SHORTEST_LOAF_LINE = std::char_traits<char>::length("ITEM 00000101 1 0 0 \n");

// The piles whose lines each pass made ahead, over all the levels, until a pass makes none;
// each pass is checked to stop at the row that reaches the share of lines (of the shortest
// line here).
std::vector<uint64_t> piles_made_a_pass(const std::vector<SMap*>& maps, int per_row) {
  const auto made = [&] {
    uint64_t n = 0;
    for (const SMap* map : maps) n += map->item_cells_made();
    return n;
  };
  const uint64_t lines_per_pass = ITEM_ROW_BYTES_PER_PASS / SHORTEST_LOAF_LINE + per_row;
  std::vector<uint64_t> per_pass;
  for (int pass = 0; pass < 50; ++pass) {
    const uint64_t before = made();
    make_item_rows_ahead();
    if (made() == before) break;
    per_pass.push_back(made() - before);
    EXPECT_LE(per_pass.back(), lines_per_pass) << "pass " << pass;
  }
  return per_pass;
}

uint64_t sum(const std::vector<uint64_t>& numbers) {
  uint64_t all = 0;
  for (uint64_t n : numbers) all += n;
  return all;
}

TEST_F(LevelFiles, TheRowsOfALevelLoadedInPlayAreMadeAheadAShareAPass) {
  constexpr int SIDE = 200, PILES_PER_ROW = 40;
  SMap& map = install(open_level(SIDE, SIDE));
  const std::string text = loaves_in_every_row(SIDE, PILES_PER_ROW);
  map.read_items(text);
  ASSERT_GT(text.size(), 2 * ITEM_ROW_BYTES_PER_PASS) << "lines for several passes";

  const std::vector<uint64_t> per_pass = piles_made_a_pass({&map}, PILES_PER_ROW);
  EXPECT_GE(per_pass.size(), 3u) << ::testing::PrintToString(per_pass);
  EXPECT_EQ(static_cast<uint64_t>(SIDE * PILES_PER_ROW), sum(per_pass));

  map.pile_item(3, 150, 2, Item(I_SWORD), false, -1, "Bo");
  const uint64_t before = map.item_cells_made();
  ASSERT_EQ(0, map.save_items());
  EXPECT_EQ(1u, map.item_cells_made() - before);
  EXPECT_EQ(map.items_text(), slurp("smaps/lvl007.itm"));
}

// Several levels loaded in play share one pass's share: a level that finishes its rows
// leaves what is left of the share to the next, never a whole share more.
TEST_F(LevelFiles, LevelsLoadedInPlayTogetherMakeOneShareAPass) {
  constexpr int SIDE = 120, PILES_PER_ROW = 40;
  const std::string text = loaves_in_every_row(SIDE, PILES_PER_ROW);
  ASSERT_GT(2 * SIDE * PILES_PER_ROW * SHORTEST_LOAF_LINE, 3 * ITEM_ROW_BYTES_PER_PASS)
      << "each level's lines end halfway through a pass";
  std::vector<SMap*> maps;
  for (int n : {7, 8, 9}) {
    maps.push_back(&install(open_level(SIDE, SIDE, n)));
    maps.back()->read_items(text);
  }
  const std::vector<uint64_t> per_pass = piles_made_a_pass(maps, PILES_PER_ROW);
  EXPECT_GE(per_pass.size(), 5u) << ::testing::PrintToString(per_pass);
  EXPECT_EQ(static_cast<uint64_t>(3 * SIDE * PILES_PER_ROW), sum(per_pass));
}

TEST_F(LevelFiles, WhatTheItemWriterLeavesOut) {
  struct Case {
    const char* label;
    int decay_time;
    bool single_player;
    bool hook;
    int base, time;
    bool nosave;
    bool written;
  } cases[] = {
      {"plain item, decay on", 10, false, false, I_SWORD, -1, false, true},
      {"dropped by a player, decay on", 10, false, false, I_SWORD, 60, false, false},
      {"dropped by a player, decay off", 0, false, false, I_SWORD, 60, false, true},
      {"not saved, decay on", 10, false, false, I_SWORD, -1, true, false},
      {"not saved, decay off", 0, false, false, I_SWORD, -1, true, true},
      {"266, decay on", 10, false, false, I_266, -1, false, false},
      {"266, decay off", 0, false, false, I_266, -1, false, true},
      {"1333", 0, false, false, I_1333, -1, false, false},
      {"1333, single player", 10, true, false, I_1333, -1, false, true},
      {"on a hook, dropped", 10, false, true, I_SWORD, 60, false, true},
      {"on a hook, not saved", 10, false, true, I_SWORD, -1, true, true},
      {"on a hook, 266", 10, false, true, I_266, -1, false, true},
      {"on a hook, 1333", 10, false, true, I_1333, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server_config.set("decay_time", c.decay_time);
    server_config.set("single_player", c.single_player ? 1 : 0);
    auto map = open_level(5, 5);
    if (c.hook) map->add_feat(2, 2, FEATURE_HOOK, 0, 0, 0, Item(0), "");
    map->pile_item(2, 2, 1, Item(c.base), c.nosave, c.time, "");
    map->pile_item(2, 2, 1, Item(I_BREAD), false, -1, "");  // always written, as a control
    const std::string text = map->items_text();
    EXPECT_NE(std::string::npos, text.find("ITEM 00000101 "));
    EXPECT_EQ(c.written, text.find(Item(c.base).str(true)) != std::string::npos) << text;
  }
  // The furniture is the level file's, wherever it lies; what lies on it or under it is not.
  server_config.set("decay_time", 0);
  auto map = open_level(5, 5);
  lay_pile(*map, 1, 1, "1x150f 1x1f3");
  lay_pile(*map, 2, 1, "1x101 1x150f");
  EXPECT_EQ("ITEM 000001f3 1 1 1 \nITEM 00000101 1 2 1 \n", map->items_text());
}

TEST_F(LevelFiles, OwnerNamesCannotAddLines) {
  auto map = open_level(5, 5);
  map->pile_item(1, 1, 1, Item(I_SWORD), false, -1, std::string("Ann\nITEM 101 99 2 2 Eve\r\0x", 26));
  const std::string text = map->items_text();
  EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n'));
  auto again = open_level(5, 5);
  again->read_items(text);
  EXPECT_EQ(nullptr, again->get_item_ptr(2, 2));
  EXPECT_EQ(Item(I_SWORD), again->get_item_code(1, 1));
}

TEST_F(LevelFiles, FeatureLinesAsWritten) {
  auto map = open_level(10, 10);
  map->add_feat(3, 4, SIGN, 0, 0, 0, Item(0), "Beware the dog");
  map->add_feat(1, 4, LV_CHG_XY, 12, 30, 31, Item(I_SWORD, 2), "");
  map->add_feat(5, 0, TRIG_TICKET, 1, 0, 0, Item(I_BREAD | (1 << 12)), "");
  map->spawners.add(SPAWN_MONSTER, M_RAT, 0, map->level, 4, 0, 2, 2, 3, 0x1a, "guard_post");
  map->spawners.list.back().sp_rate = 90;  // written in whole minutes, rounded down
  EXPECT_EQ("T 17 5 0 1 1101 0 0 \n"
            "T 13 1 4 12 1f3.2 30 31 \n"
            "T 1 3 4 0 0 0 0 Beware_the_dog\n"
            "spawner 2 2 0 205 1 4 3 1a guard_post\n",
            map->features_text());
}

TEST_F(LevelFiles, FeaturesAndSpawnersComeBackAsTheyWereSaved) {
  auto map = open_level(30, 30);
  map->add_feat(3, 4, SIGN, 0, 0, 0, Item(0), "Beware  the dog");
  map->add_feat(1, 1, LV_CHANGE, 5, 0, 0, Item(0), "");
  map->add_feat(2, 1, LV_CHG_XY, 12, 30, 31, Item(I_SWORD, 2), "");
  map->add_feat(3, 1, FEATURE_START_POSITION, 1, 10, 20, Item(0), "");
  map->add_feat(4, 1, TRIG_TICKET, 0, 0, 0, Item(I_BREAD), "");
  map->add_feat(5, 1, TRIG_TRAPDOOR, 3, 0, 0, Item(0), "");
  map->add_feat(6, 1, FEATURE_HOOK, 0, 0, 0, Item(0), "");
  map->add_feat(7, 1, TRIG_STEP_SCRIPT, 1, 0, 0, Item(0), "on_step");
  map->add_feat(8, 1, FEATURE_SHRINE, 0, 0, 0, Item(0), "");
  map->spawners.add(SPAWN_MONSTER, M_RAT, 5, map->level, 4, 0, 10, 10, 3, 2, "guard_post");
  map->spawners.add(SPAWN_FAMILY, 2, 7, map->level, 2, 0, 11, 10, 0, 0, "");
  map->spawners.add(SPAWN_ITEM, I_BREAD, 20, map->level, 1, 0, 12, 10, -1, 0, "");
  map->spawners.add(SPAWN_MONSTER, 0x2ff, 5, map->level, 1, 0, 13, 10, 0, 0, "");  // no such monster
  map->spawners.add(SPAWN_MONSTER, M_RAT, 5, 99, 1, 0, 14, 10, 0, 0, "") ;  // another level's
  ASSERT_EQ(0, map->save_features());
  auto again = open_level(30, 30);
  ASSERT_EQ(0, again->load_features());

  std::string expected = ground(*map);
  const std::string sign_before = "[Beware  the dog]", sign_after = "[Beware__the_dog]";
  expected.replace(expected.find(sign_before), sign_before.size(), sign_after);
  EXPECT_EQ(expected, ground(*again));
  map->spawners.list.pop_back();
  EXPECT_EQ(spawner_list(*map), spawner_list(*again));
  EXPECT_EQ(4u, again->spawners.list.size()) << "the disabled one is kept too";
  EXPECT_TRUE(again->spawners.get_spawner(13, 10)->disabled);
}

TEST_F(LevelFiles, WhatLoadingAFeatureDoes) {
  struct Case {
    const char* label;
    std::string line;
    std::string ground;
  } cases[] = {
      {"a lock locks", "T 10 3 4 0", "3,4: feature 10 1 0 0 0 []\n"},
      {"an open trap arms", "T 6 3 4 0 0 0 0", "3,4: feature 6 1 0 0 0 []\n"},
      {"a barrier closes", "T 9 3 4 0 0 0 0", "3,4: feature 9 1 0 0 0 []\n"},
      {"a lock nobody can pick", "T 11 3 4 0 0 1 0", "3,4: feature 11 1 0 1 0 []\n"},
      {"a secret door", "T 34 3 4 0 0 0 0", "3,4: feature 34 1 0 0 0 []\n"},
      {"a step script", "T 32 3 4 0 0 0 0 go", "3,4: feature 32 1 0 0 0 [go]\n"},
      {"a portal loses its item", "T 14 3 4 9 1f3 5 6", "3,4: feature 14 9 ffffffff 5 6 []\n"},
      {"a trapdoor below zero", "T 15 3 4 -4 0 0 0", "3,4: feature 15 0 0 0 0 []\n"},
      {"a trapdoor above zero", "T 15 3 4 4 0 0 0", "3,4: feature 15 4 0 0 0 []\n"},
      {"a value only", "T 13 3 4 9", "3,4: feature 13 9 0 0 0 []\n"},
      {"no item before the destination", "T 13 3 4 9 1f3 5", "3,4: feature 13 9 0 5 0 []\n"},
      {"the item with the destination", "T 13 3 4 9 1f3.2 5 6", "3,4: feature 13 9 1f3.2 5 6 []\n"},
      {"a named feature", "sign 3 4 hello", "3,4: feature 1 0 0 0 0 []\n"},
      {"a named lock stays open", "trig_lock 3 4", "3,4: feature 10 0 0 0 0 []\n"},
      {"a word that names nothing", "door 3 4", ""},
      {"a comment", "#T 1 3 4 0 0 0 0 x", ""},
      {"no cell", "T 1 3", ""},
      {"a blank before the T", " T 1 3 4 0 0 0 0 x", ""},
      {"the resurrection square's word", "res square 3 4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(10, 10);
    map->read_features(c.line + "\n");
    EXPECT_EQ(c.ground, ground(*map));
  }
}

TEST_F(LevelFiles, LevelFlagsComeFromTLinesOnly) {
  auto map = open_level(10, 10);
  map->read_features("no_pvp_area 3 4\narena 1 1\n");
  EXPECT_EQ(FEATURE_NO_PVP, map->get_feat_typ(3, 4));
  EXPECT_FALSE(map->no_pvp_allowed());
  EXPECT_FALSE(map->is_arena());
  const std::string text = map->features_text();
  EXPECT_EQ("T 21 1 1 0 0 0 0 \nT 18 3 4 0 0 0 0 \n", text);
  auto again = open_level(10, 10);
  again->read_features(text);
  EXPECT_TRUE(again->no_pvp_allowed());
  EXPECT_TRUE(again->is_arena());

  auto flags = open_level(10, 10);
  flags->read_features(
      "T 20 0 0 0 0 0 0\nT 24 1 0 0 0 0 0\nT 27 2 0 0 0 0 0\nT 29 3 0 0 0 0 0\nT 30 4 0 0 0 0 0\n"
      "T 36 5 0 0 0 0 0\nT 22 6 7 0 0 0 0\nT 31 7 0 0 0 0 0 Red_Hand\n");
  EXPECT_TRUE(flags->no_blink_allowed());
  EXPECT_TRUE(flags->no_mark_allowed());
  EXPECT_TRUE(flags->is_bindable());
  EXPECT_TRUE(flags->is_ctf());
  EXPECT_TRUE(flags->is_betting_ring());
  EXPECT_TRUE(flags->has_res_square);
  int x = 0, y = 0;
  flags->get_portal_area(x, y);
  EXPECT_EQ(6, x);
  EXPECT_EQ(7, y);
  EXPECT_EQ("Red_Hand", flags->get_clan_id());
  EXPECT_FALSE(flags->no_pvp_allowed());
}

TEST_F(LevelFiles, WhatTheFeatureWriterLeavesOut) {
  auto map = open_level(10, 10);
  map->add_feat(1, 1, TRIG_PORTAL, 12, 3, 3, Item(2), "");  // player 2's town portal
  map->add_feat(2, 1, TRIG_PORTAL, 12, 3, 3, Item(I_SWORD), "");
  map->add_quest_trigger(3, 1, QUEST_END, 4);
  map->add_quest_trigger(4, 1, QUEST_START, 4);
  map->add_feat(5, 1, SIGN, 0, 0, 0, Item(0), "");
  map->set_feat_typ(5, 1, SPAWNER);
  map->add_feat(6, 1, SIGN, 0, 0, 0, Item(0), "");
  map->set_feat_typ(6, 1, FEATURE_NONE);
  map->spawners.add(SPAWN_MONSTER, M_RAT, 5, map->level, 1, 0, 40, 40, 0, 0, "");  // off this level
  EXPECT_EQ("T 14 2 1 12 1f3 3 3 \nT 7 4 1 4 0 0 0 \n", map->features_text());
}

TEST_F(LevelFiles, SignTextsCannotAddLines) {
  auto map = open_level(10, 10);
  map->add_feat(2, 2, SIGN, 0, 0, 0, Item(0), std::string("Hi\nT 36 1 1 0 0 0 0 x\r\0y", 24));
  map->spawners.add(SPAWN_MONSTER, M_RAT, 5, map->level, 1, 0, 4, 4, 0, 0, "a\nT 27 3 3 0 0 0 0");
  const std::string text = map->features_text();
  EXPECT_EQ(2, std::count(text.begin(), text.end(), '\n')) << text;
  auto again = open_level(10, 10);
  again->read_features(text);
  EXPECT_EQ(FEATURE_NONE, again->get_feat_typ(1, 1));
  EXPECT_EQ(FEATURE_NONE, again->get_feat_typ(3, 3));
  EXPECT_FALSE(again->has_res_square);
  EXPECT_FALSE(again->is_bindable());
}

TEST_F(LevelFiles, SpawnerLines) {
  struct Case {
    const char* label;
    std::string line;
    std::string spawners;  // the spawner list afterwards
  } cases[] = {
      {"every field", "spawner 2 3 0 205 5 4 1 1a guard post", "0 517 300 7 4 2,3 1 26 [guard post]\n"},
      {"no area, quest or script", "spawner 2 3 1 2 5 4", "1 2 300 7 4 2,3 0 0 []\n"},
      {"rate 0 of a monster", "spawner 2 3 0 205 0 4 0 0", "0 517 180 7 4 2,3 0 0 []\n"},
      {"rate 0 of an item", "spawner 2 3 2 101 0 4 0 0", "2 257 900 7 4 2,3 0 0 []\n"},
      {"an item spawner's area", "spawner 2 3 2 101 5 4 3 0", "2 257 300 7 1 2,3 -1 0 []\n"},
      {"an area of -1 keeps one", "spawner 2 3 0 205 5 4 -1 0", "0 517 300 7 1 2,3 -1 0 []\n"},
      {"ten hours, kept in seconds", "spawner 2 3 0 205 600 4 0 0", "0 517 36000 7 4 2,3 0 0 []\n"},
      {"the longest rate", "spawner 2 3 0 205 35791394 4 0 0", "0 517 2147483640 7 4 2,3 0 0 []\n"},
      {"a rate too long", "spawner 2 3 0 205 35791395 4 0 0", ""},
      {"a negative rate", "spawner 2 3 0 205 -1 4 0 0", ""},
      {"a maximum too big", "spawner 2 3 0 205 5 40000 0 0", ""},
      {"a code beyond 32 bits", "spawner 2 3 0 100000000 5 4 0 0", ""},
      {"ends early", "spawner 2 3 0 205 5", ""},
      {"a cell outside", "spawner 20 3 0 205 5 4 0 0", ""},
      {"a script of blanks and carets", "spawner 2 3 0 205 5 4 0 0 say ^_^ twice",
       "0 517 300 7 4 2,3 0 0 [say ^_^ twice]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(10, 10);
    map->read_features(c.line + "\n");
    EXPECT_EQ(c.spawners, spawner_list(*map));
    EXPECT_EQ(FEATURE_NONE, map->get_feat_typ(2, 3)) << "the server keeps no spawner marks";
  }
  const std::string log = log_text();
  EXPECT_NE(std::string::npos, log.find("spawner line at 2,3 refused: a number is out of range"));
  EXPECT_NE(std::string::npos, log.find("spawner line at 2,3 refused: it ends early"));
  EXPECT_NE(std::string::npos, log.find("feature line for 20,3 refused: the cell lies outside the level"));

  // A long script is cut at 900 bytes.
  auto map = open_level(10, 10);
  map->read_features("spawner 1 1 0 205 5 4 0 0 " + std::string(1000, 's') + "\n");
  EXPECT_EQ(900u, map->spawners.get_spawner(1, 1)->script.size());
  // An item spawner on a chest's cell is dropped: the chest refills itself.
  map->add_item(5, 5, 1, Item(I_CHEST), false, -1, "");
  map->read_features("spawner 5 5 2 101 5 4 0 0\n");
  EXPECT_EQ(nullptr, map->spawners.get_spawner(5, 5));
  // The level tool keeps spawner marks.
  program_kind = PROGRAM_LEVEL_TOOL;
  map->read_features("spawner 6 6 0 205 5 4 0 0\n");
  EXPECT_EQ(SPAWNER, map->get_feat_typ(6, 6));
  EXPECT_NE(nullptr, map->spawners.get_spawner(6, 6));
}

TEST_F(LevelFiles, BasicCharactersFromSpawnerLines) {
  auto map = open_level(10, 10);
  map->read_features(
      "spawner 2 3 0 210 5 1 0 0 npc|Old Bob|Hello there, friend!\n"
      "spawner 4 3 0 210 5 1 0 0 npc|Quiet Sue\n"
      "spawner 5 3 0 210 5 1 0 0 npc|\n");
  EXPECT_EQ((std::vector<std::string>{"2,3 7 528 [Old Bob] [Hello there, friend!]", "4,3 7 528 [Quiet Sue] []",
                                      "5,3 7 528 [] []"}),
            npcs);
  EXPECT_TRUE(map->spawners.list.empty());
  // The lines are written back, so the characters come back with the next load.
  const std::string text = map->features_text();
  EXPECT_EQ("spawner 2 3 0 210 5 1 0 0 npc|Old Bob|Hello there, friend!\n"
            "spawner 4 3 0 210 5 1 0 0 npc|Quiet Sue\n"
            "spawner 5 3 0 210 5 1 0 0 npc|\n",
            text);
}

TEST_F(LevelFiles, AFeatureLineTakesItsCell) {
  auto map = open_level(10, 10);
  map->add_feat(3, 4, SIGN, 0, 0, 0, Item(0), "old");
  map->read_features("T 12 3 4 0 0 0 0\nT 1 3 4 0 0 0 0 new\n");
  EXPECT_EQ(SIGN, map->get_feat_typ(3, 4));
  EXPECT_EQ("new", map->get_feat_text(3, 4));
}

TEST_F(LevelFiles, MissingFilesAreNoError) {
  auto map = open_level(5, 5);
  EXPECT_EQ(1, map->load_items());
  EXPECT_EQ(1, map->load_features());
  EXPECT_EQ("", ground(*map));
}

TEST_F(LevelFiles, AFailedWriteIsReportedAndLogged) {
  auto map = open_level(5, 5);
  map->pile_item(1, 1, 1, Item(I_SWORD), false, -1, "");
  // A folder stands where the files would go: they cannot be replaced.
  std::filesystem::create_directories("smaps/lvl007.itm/inside");
  std::filesystem::create_directories("smaps/lvl007.fea/inside");
  EXPECT_EQ(1, map->save_items());
  EXPECT_EQ(1, map->save_features());
  EXPECT_TRUE(std::filesystem::is_directory("smaps/lvl007.itm/inside"));
  const std::string log = log_text();
  EXPECT_NE(std::string::npos, log.find("Save items ERROR: couldn't open smaps/lvl007.itm for write"));
  EXPECT_NE(std::string::npos, log.find("Save features ERROR: couldn't open smaps/lvl007.fea for write (Is a directory)"))
      << log;
  // Saving over an older file replaces it whole.
  auto other = open_level(5, 5, 8);
  std::filesystem::create_directories("smaps");
  spit("smaps/lvl008.itm", "ITEM 101 1 0 0\nITEM 101 1 1 0\n");
  other->pile_item(2, 2, 1, Item(I_SWORD), false, -1, "");
  EXPECT_EQ(0, other->save_items());
  EXPECT_EQ("ITEM 000001f3 1 2 2 \n", slurp("smaps/lvl008.itm"));
}

TEST_F(LevelFiles, FurnitureGoesToTheLevelFileInItsOrder) {
  auto map = open_level(6, 6);
  map->pile_item(1, 1, 1, Item(I_TABLE), false, -1, "");
  map->pile_item(1, 1, 1, Item(I_CHEST), false, -1, "");
  map->set_as_furniture(1, 1);
  map->pile_item(2, 2, 1, Item(I_TABLE), false, -1, "");  // not furniture
  ASSERT_EQ(0, map->save_map());
  ASSERT_EQ(2u, map->static_items.size());
  EXPECT_EQ(std::string::npos, map->items_text().find(" 1 1 ")) << "the furniture is in the level file only";

  for (int round = 0; round < 2; ++round) {
    SMap loaded;
    ASSERT_EQ(0, loaded.load(7));
    loaded.pile_static_items();
    EXPECT_EQ(Item(I_CHEST), loaded.get_item_code(1, 1)) << "round " << round;
    EXPECT_EQ(Item(I_TABLE), loaded.get_item_ptr(1, 1)->next->code);
    EXPECT_TRUE(loaded.is_furniture(1, 1));
    EXPECT_EQ(nullptr, loaded.get_item_ptr(2, 2));
    ASSERT_EQ(0, loaded.save_map());
  }
}

// Each record of the ground is kept by one file: the furniture by the level file, whatever
// lies on it or under it by the item file, so that a save and a load lose and double
// nothing. The level's load puts the furniture down first (in its order) and the item
// file's records under it: a chest of the level's then holds them.
TEST_F(LevelFiles, WhatLiesOnOrUnderFurnitureOutlivesSavesAndLoads) {
  const struct {
    int x, y;
    const char* pile;  // top first, as put down in play
    const char* loaded;
  } cells[] = {
      {1, 1, "3x101 1x150f 2x1f3", "1x150f 3x101 2x1f3"},
      {2, 1, "1x108f 5000x101", "1x108f 5000x101"},
      {3, 1, "2x150f 1x108f 7x101 1x1f3@Bob", "2x150f 1x108f 7x101 1x1f3@Bob"},
      {4, 1, "4x101", "4x101"},
  };
  auto map = open_level(6, 3);
  for (const auto& c : cells) lay_pile(*map, c.x, c.y, c.pile);
  ASSERT_EQ(0, map->save_map());
  ASSERT_EQ(0, map->save_items());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "loaded" : "saved again and loaded");
    SMap loaded;
    ASSERT_EQ(0, loaded.load(7));
    loaded.pile_static_items();
    ASSERT_EQ(0, loaded.load_items());
    for (const auto& c : cells) EXPECT_EQ(c.loaded, pile_text(loaded, c.x, c.y)) << c.x << "," << c.y;
    ASSERT_EQ(0, loaded.save_map());
    ASSERT_EQ(0, loaded.save_items());
  }
}

// The level file has no quantity: a furniture record of several pieces is written as that
// many entries (at most MAX_FURNITURE_PIECES), which the next load puts back together.
TEST_F(LevelFiles, FurnitureOfSeveralPiecesKeepsItsQuantity) {
  auto map = open_level(6, 6);
  map->pile_item(1, 1, 3, Item(I_TABLE), false, -1, "");
  map->set_as_furniture(1, 1);
  map->pile_item(2, 2, 2000000000, Item(I_CHEST), false, -1, "");
  map->set_as_furniture(2, 2);
  ASSERT_EQ(0, map->save_map());
  EXPECT_EQ(3u + MAX_FURNITURE_PIECES, map->static_items.size());
  SMap loaded;
  ASSERT_EQ(0, loaded.load(7));
  loaded.pile_static_items();
  auto pieces = [&](int x, int y) {
    int n = 0;
    for (const MapItem* m = loaded.get_item_ptr(x, y); m; m = m->next) n += m->qty;
    return n;
  };
  EXPECT_EQ(3, pieces(1, 1));
  EXPECT_EQ(MAX_FURNITURE_PIECES, pieces(2, 2));
}

}  // namespace

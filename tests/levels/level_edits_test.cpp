// Temporary levels, the portals players open, and the changes scripts make to loaded
// levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "level_life_fixture.h"
#include "platform/random.h"

namespace {

using Strings = std::vector<std::string>;

// The code of the item laid on the entrance of a hole; its definition must exist before a test
// opens one.
constexpr int I_HOLE = 1285;
// A square with this item on it is refused by create_town_portal.
constexpr int I_BLOCKS_PORTAL = 102;

// Gives each test a loaded 12 x 12 level 5 to serve as the parent of temporary levels, the near
// end of portals and the target of edits. The tests then check three things: the state of the
// levels, the calls recorded by the fixture, and the lines sent to players.
class LevelEdits : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    wl.defs[I_HOLE] = std::make_unique<item_def_struct>(I_HOLE, "hole", ITEM_PSEUDO);
    wl.defs[I_BLOCKS_PORTAL] = std::make_unique<item_def_struct>(I_BLOCKS_PORTAL, "portal", ITEM_MISC);
    wl.defs[270] = std::make_unique<item_def_struct>(270, "chest", ITEM_FURNISHING);
    write_level(5, 12, 12);
    ASSERT_EQ(0, load_map(5, false, -1));
    // Drops what loading level 5 recorded, so that a test sees only the calls it caused itself.
    take_calls();
    // The base for the expected times: a level opened now for 30 minutes has unload_t 130, and one
    // opened for 45 minutes has 145.
    game_time = 100;
  }
  // Looked up anew on each use because several tests unload and reload level 5, which would leave
  // a stored reference dangling. Level 5 must be loaded when this is called.
  SMap& parent() { return *get_loaded_map(5); }
};

// ---- temporary levels

TEST_F(LevelEdits, AHoleLeadsDownToAGeneratedLevelAndBack) {
  player_table[2].name = "Ann";
  // A fixed seed makes the generated layout the same on each run. The checks still ask the level
  // where its stairs are instead of relying on coordinates.
  platform::seed_random(9);
  const int n = load_temp_map(2, 5, 4, 6, M_RAT, 2, true, "46,35", "", -1, "The_Pit", "pit_func");
  // While no temporary level exists num_levels is 300, so the first one gets the number 300.
  ASSERT_EQ(300, n);
  SMap* level = get_loaded_map(300);
  ASSERT_NE(nullptr, level);
  EXPECT_EQ(2, loaded_level_count) << "the parent and the new level";
  EXPECT_EQ("The_Pit", level->name);
  EXPECT_EQ(5, level->parent_level);
  EXPECT_EQ(4, level->parent_x);
  EXPECT_EQ(6, level->parent_y);
  EXPECT_EQ(130, level->unload_t) << "thirty minutes when temp_map_time is not set";
  EXPECT_TRUE(level->never_unload);
  EXPECT_TRUE(level->temporary) << "a hole's level neither relocks nor decays";
  EXPECT_EQ("Ann", level->map_owner);
  // The hole and the stairs lead to each other.
  int sx = 0, sy = 0;
  // The stairs are found by their feature type and the level they lead to. Their destination must
  // be the hole at (4, 6), and the hole's destination must be the cell found here, so a player who
  // goes down and up again ends where he started.
  ASSERT_EQ(0, level->get_xy_for_feature(LV_CHG_XY, 5, sx, sy));
  EXPECT_EQ(TILE_STAIRS_UP, level->get_tile(sx, sy));
  EXPECT_EQ(4, level->get_feat_dest_x(sx, sy));
  EXPECT_EQ(6, level->get_feat_dest_y(sx, sy));
  EXPECT_EQ(LV_CHG_XY, parent().get_feat_typ(4, 6));
  EXPECT_EQ(300, parent().get_feat_val(4, 6));
  EXPECT_EQ(sx, parent().get_feat_dest_x(4, 6));
  EXPECT_EQ(sy, parent().get_feat_dest_y(4, 6));
  EXPECT_EQ(I_HOLE, get_base_code(parent().get_item_code(4, 6)));
  EXPECT_TRUE(std::filesystem::exists("smaps/rlvl300.map"));
  // Item spawners of a level made with item code -1 make nothing.
  for (const Spawner& s : level->spawners.list) EXPECT_EQ(s.sp_type == SPAWN_ITEM, s.disabled);
  // The order counts as well: the hook runs first, then the views of the parent are refreshed,
  // where the hole has appeared, and the new level is started last.
  EXPECT_EQ((Strings{"temp_map_hook 300 1 pit_func", "views 5", "kickstart 300"}), take_calls());

  // When its time is up the level goes, and the hole with it.
  ASSERT_EQ(0, unload_temp_map(300));
  EXPECT_EQ(nullptr, get_loaded_map(300));
  EXPECT_EQ(FEATURE_NONE, parent().get_feat_typ(4, 6));
  EXPECT_EQ(nullptr, parent().get_item_ptr(4, 6));
  // The level is already gone, and a second unload reports that with 1 instead of touching the
  // parent again.
  EXPECT_EQ(1, unload_temp_map(300));
}

TEST_F(LevelEdits, APortalLeadsToAGeneratedLevelWithAPortalBack) {
  server_config.set("temp_map_time", 45);
  platform::seed_random(10);
  // The opener's id 101 is not a player's, which leaves the level without an owner. The false
  // after the size asks for a portal where the test above asked for a hole.
  const int n = load_temp_map(101, 5, 4, 6, 0, 2, false, "46,35,37,95", "", 0, "Gate", "");
  ASSERT_EQ(300, n);
  SMap* level = get_loaded_map(300);
  ASSERT_NE(nullptr, level);
  EXPECT_EQ(145, level->unload_t);
  EXPECT_FALSE(level->temporary) << "a portal's level relocks and decays";
  EXPECT_EQ("", level->map_owner) << "a monster opened it";
  EXPECT_EQ(TRIG_PORTAL, parent().get_feat_typ(4, 6));
  EXPECT_EQ(Item(-1), parent().get_feat_itm(4, 6));
  EXPECT_EQ(":548", parent().get_feat_text(4, 6));
  // The portal keeps the arrival cell as its destination, so this is where the stairs would
  // otherwise have stood.
  const int sx = parent().get_feat_dest_x(4, 6), sy = parent().get_feat_dest_y(4, 6);
  EXPECT_EQ(FEATURE_NONE, level->get_feat_typ(sx, sy)) << "the stairs make way for the arrival";
  EXPECT_EQ(95, level->get_tile(sx, sy)) << "the fourth tile of the pairs";
  // A portal back lies near the level's far end.
  int rx = 0, ry = 0;
  ASSERT_EQ(0, level->get_xy_for_feature(TRIG_PORTAL, 5, rx, ry));
  // The way back takes a free cell close to the end point and not always the point itself, hence a
  // tolerance of 3 on each axis.
  EXPECT_LE(std::abs(rx - level->endx), 3);
  EXPECT_LE(std::abs(ry - level->endy), 3);
  EXPECT_EQ(4, level->get_feat_dest_x(rx, ry));
  EXPECT_EQ(6, level->get_feat_dest_y(rx, ry));
  EXPECT_EQ(":548", level->get_feat_text(rx, ry));

  // Unloading closes a portal on the parent just as it closes a hole.
  ASSERT_EQ(0, unload_temp_map(300));
  EXPECT_EQ(FEATURE_NONE, parent().get_feat_typ(4, 6));
}

TEST_F(LevelEdits, ABlankTemporaryLevel) {
  // With -1 where the tests above pass 2, nothing is generated: the level is a plain 10 x 10 of
  // blank tiles, without stairs.
  const int n = load_temp_map(1, 5, 2, 2, 0, -1, false, "", "", 0, "Blank", "");
  ASSERT_EQ(300, n);
  SMap* level = get_loaded_map(300);
  EXPECT_EQ(10, level->width);
  EXPECT_EQ(10, level->height);
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y) ASSERT_EQ(TILE_BLANK, level->get_tile(x, y));
  EXPECT_EQ(0, parent().get_feat_dest_x(2, 2)) << "no stairs: the entrance keeps (0, 0)";
  EXPECT_EQ(0, parent().get_feat_dest_y(2, 2));
  int rx = 0, ry = 0;
  EXPECT_EQ(0, level->get_xy_for_feature(TRIG_PORTAL, 5, rx, ry)) << "a free cell near (0, 0) takes the way back";
  // A cell at most 3 away from (0, 0) on each axis has coordinates that add up to 6 or less.
  EXPECT_LE(rx + ry, 6);
}

TEST_F(LevelEdits, ATakenEntranceMakesNothing) {
  // The sign occupies the cell the entrance would need. An entrance must be a free cell inside the
  // parent, and both failures give -2.
  parent().add_feat(4, 6, SIGN, 0, 0, 0, Item(0), "");
  EXPECT_EQ(-2, load_temp_map(1, 5, 4, 6, 0, -1, true, "", "", 0, "X", ""));
  EXPECT_EQ(-2, load_temp_map(1, 5, 40, 6, 0, -1, true, "", "", 0, "X", "")) << "outside the parent";
  // A refusal must come before anything is set up: no level number is used up, no level is loaded
  // and no hook or view call is recorded.
  EXPECT_EQ(300, num_levels);
  EXPECT_EQ(1, loaded_level_count);
  EXPECT_TRUE(take_calls().empty());
  // Without a parent no entrance is needed.
  EXPECT_EQ(300, load_temp_map(1, -1, 4, 6, 0, -1, true, "", "", 0, "X", ""));
  // A level made without a parent must also unload cleanly, with no entrance to look for.
  EXPECT_EQ(0, unload_temp_map(300)) << "nothing to close on a parent";
}

TEST_F(LevelEdits, UnloadingATemporaryLevel) {
  ASSERT_EQ(300, load_temp_map(1, 5, 4, 6, 0, -1, true, "", "", 0, "X", ""));
  in_game(1, 300);
  // The level stays loaded while someone is on it, and 2 tells this apart from the 1 for a level
  // that is not loaded. Taking the player out of use is enough to let it go.
  EXPECT_EQ(2, unload_temp_map(300)) << "a player is there";
  player_table[1].in_use = false;
  // An entrance that went missing is logged.
  parent().del_feat(4, 6);
  EXPECT_EQ(0, unload_temp_map(300));
  EXPECT_NE(std::string::npos, log_text().find("portal/hole not deleted at 4 6 5 (parent portal not found)"));
  EXPECT_EQ(I_HOLE, get_base_code(parent().get_item_code(4, 6))) << "only a hole found takes its hole item";
  // The new entrance is at (7, 7), away from (4, 6), where the hole item was left lying.
  EXPECT_EQ(300, load_temp_map(1, 5, 7, 7, 0, -1, true, "", "", 0, "X", "")) << "its number is free again";
}

// Each side is clamped on its own to the range 5 to 249: 3 becomes 5, 300 and 250 become 249, and
// 9 stays. A bad size is therefore corrected here, whereas set_size refuses one.
TEST_F(LevelEdits, SetAndInitBlank) {
  SMap map;
  EXPECT_EQ(0, map.init_blank(301, 3, 300));
  EXPECT_EQ(5, map.width);
  EXPECT_EQ(249, map.height);
  EXPECT_EQ(301, map.level);
  map.init_blank(302, 250, 9);
  EXPECT_EQ(249, map.width);
  EXPECT_EQ(9, map.height);
}

// ---- portals

class Portals : public LevelEdits {
 protected:
  // Adds a walled town, level 3, to the parent. It is only written to disk here, so opening a
  // portal has to load it. The portal area at (5, 2) marks where town portals should arrive, and
  // default_tp_level makes this level the destination.
  void SetUp() override {
    LevelEdits::SetUp();
    write_level(3, {"##########", "#........#", "#........#", "#........#", "##########"},
                [](SMap& m) { m.add_feat(5, 2, FEATURE_PORTAL_AREA, 0, 0, 0, Item(0), ""); });
    server_config.set("default_tp_level", 3);
    // The level number a midnight portal leads to; no such level is written, because the tests
    // only read the number back from the feature.
    server_config.set("midnight_tp", 8);
    in_game(1, 5, 4, 4);
    player_table[1].x = 4;
    player_table[1].y = 4;
  }
};

TEST_F(Portals, AScrollOpensAPairBetweenThePlayerAndHisTown) {
  SentLines sent;
  // The arguments are the player, the cell and level of the near end, and whether it is a midnight
  // portal.
  ASSERT_TRUE(create_town_portal(1, 6, 6, 5, false));
  SMap* town = get_loaded_map(3);
  ASSERT_NE(nullptr, town);
  EXPECT_EQ(TRIG_PORTAL, parent().get_feat_typ(6, 6));
  EXPECT_EQ(3, parent().get_feat_val(6, 6));
  EXPECT_EQ(Item(1), parent().get_feat_itm(6, 6));
  EXPECT_EQ("", parent().get_feat_text(6, 6));
  // The town end goes to a free cell near the portal area, so its place is read from the near end
  // and checked to lie within 2 cells of (5, 2).
  const int lx = parent().get_feat_dest_x(6, 6), ly = parent().get_feat_dest_y(6, 6);
  EXPECT_LE(std::abs(lx - 5), 2);
  EXPECT_LE(std::abs(ly - 2), 2);
  // Each end must name the other's level and cell: (6, 6) on level 5 leads to (lx, ly) on level 3,
  // and that cell leads back to (6, 6) on level 5.
  EXPECT_EQ(TRIG_PORTAL, town->get_feat_typ(lx, ly));
  EXPECT_EQ(5, town->get_feat_val(lx, ly));
  EXPECT_EQ(6, town->get_feat_dest_x(lx, ly));
  EXPECT_EQ(6, town->get_feat_dest_y(lx, ly));
  EXPECT_EQ("1", town->get_feat_text(lx, ly));
  EXPECT_EQ(1, parent().portal_count);
  EXPECT_EQ(1, town->portal_count);
  // Only the last four calls are compared, because opening the pair may record others before them,
  // for example while the town loads.
  const Strings calls = take_calls();
  const std::string town_event = "event 3 1 " + std::to_string(lx) + "," + std::to_string(ly) + " 20 0 -1,-1";
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ((Strings{"event 5 1 6,6 20 0 -1,-1", "views near 6,6 5", town_event, "views 3"}),
            Strings(calls.end() - 4, calls.end()));
  EXPECT_TRUE(sent.to(1).empty());

  // A second scroll takes the first pair down before it opens the next.
  ASSERT_TRUE(create_town_portal(1, 8, 8, 5, false));
  EXPECT_EQ(FEATURE_NONE, parent().get_feat_typ(6, 6));
  EXPECT_EQ(TRIG_PORTAL, parent().get_feat_typ(8, 8));
  // The whole town is searched because the new end need not use the old cell. Exactly one portal
  // may remain, and its destination x of 8 shows that it belongs to the second pair and not to the
  // first, which led to x = 6.
  int town_portals = 0;
  for (int x = 0; x < town->width; ++x)
    for (int y = 0; y < town->height; ++y)
      if (town->get_feat_typ(x, y) == TRIG_PORTAL) {
        ++town_portals;
        EXPECT_EQ(8, town->get_feat_dest_x(x, y));
      }
  EXPECT_EQ(1, town_portals);
  // Both counts must be back at 1: taking the first pair down lowers them and opening the second
  // raises them again.
  EXPECT_EQ(1, parent().portal_count);
  EXPECT_EQ(1, town->portal_count);
  // The town comes first in the table: its end is found first and its partner goes first.
  const Strings second = take_calls();
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ("event 5 1 6,6 21 0 -1,-1", second[0]);
  EXPECT_EQ("event 3 1 " + std::to_string(lx) + "," + std::to_string(ly) + " 21 0 -1,-1", second[1]);
}

TEST_F(Portals, AMidnightPortalHasNoPartner) {
  ASSERT_TRUE(create_town_portal(1, 6, 6, 5, true));
  // The portal carries the midnight_tp number as its level and the fixed destination (1, -1)
  // instead of a cell found in town. The town is loaded all the same, but gets no portal and
  // counts none.
  EXPECT_EQ(8, parent().get_feat_val(6, 6));
  EXPECT_EQ(1, parent().get_feat_dest_x(6, 6));
  EXPECT_EQ(-1, parent().get_feat_dest_y(6, 6));
  EXPECT_EQ("1", parent().get_feat_text(6, 6));
  EXPECT_EQ(1, parent().portal_count);
  EXPECT_EQ(0, get_loaded_map(3)->portal_count);
}

TEST_F(Portals, WhyAPortalIsRefused) {
  SentLines sent;
  player_table[1].in_use = false;  // so that his level can be unloaded between the cases
  // Each row spoils one condition on an otherwise good level and names the line the player must
  // then get. The functions are plain pointers without captures, so the fixture is passed in for
  // the row that places a creature.
  const struct {
    const char* label;
    void (*prepare)(SMap& here, Portals& test);
    const char* message;
  } cases[] = {
      {"a creature there", [](SMap& h, Portals& t) { t.place(h, M_RAT, 6, 6); }, "M No room to create portal!"},
      {"a wall", [](SMap& h, Portals&) { h.set_tile(6, 6, T_WALL); }, "M No room to create portal!"},
      {"the portal item", [](SMap& h, Portals&) { h.pile_item(6, 6, 1, Item(I_BLOCKS_PORTAL), false, -1, ""); },
       "M No room to create portal!"},
      {"a chokepoint",
       [](SMap& h, Portals&) {
         // Walls on both sides of (6, 6) leave it as the only gap between them, and a portal there
         // would fill the passage.
         h.set_tile(5, 6, T_WALL);
         h.set_tile(7, 6, T_WALL);
       },
       "M No room to create portal!"},
      {"the player in jail", [](SMap& h, Portals&) { h.add_feat(4, 4, FEATURE_JAIL, 0, 0, 0, Item(0), ""); },
       "M You can't portal here!"},
      {"capture the flag", [](SMap& h, Portals&) { h.ctf = true; }, "M You can't portal here!"},
      {"no portals", [](SMap& h, Portals&) { h.no_portals = true; }, "M You can't portal here!"},
      {"a feature there", [](SMap& h, Portals&) { h.add_feat(6, 6, SIGN, 0, 0, 0, Item(0), ""); },
       "M Portal not created (try again near here)."},
      {"no room in town",
       [](SMap&, Portals&) {
         // The loop has just unloaded the town, so get_map_ptr has to load it here. With walls
         // everywhere no cell near the portal area can take the far end.
         SMap* town = get_map_ptr(3);
         for (int x = 0; x < town->width; ++x)
           for (int y = 0; y < town->height; ++y) town->set_tile(x, y, T_WALL);
       },
       "M Portal not created (no room in town)."},
  };
  for (const auto& c : cases) {
    // Each case starts from the levels as written: an unload saves what lay on the ground.
    unload_map(3, true);
    unload_map(5, true);
    // The file is written after the unload, because the unload saves the level and would put the
    // last case's items back over fresh files.
    write_level(5, 12, 12);
    ASSERT_EQ(0, load_map(5, false, -1));
    c.prepare(parent(), *this);
    EXPECT_FALSE(create_town_portal(1, 6, 6, 5, false)) << c.label;
    // The player must get exactly one line, so a refusal may not report two reasons.
    EXPECT_EQ((Strings{c.message}), sent.to(1)) << c.label;
    // With no room in town the near end must not stay behind alone, so the count has to be 0 in
    // that case too.
    EXPECT_EQ(0, parent().portal_count) << c.label;
    // The rat of the first case must not stay in the monster list for the cases after it.
    monsters.delete_all();
  }
  // A dungeon master may portal out of a capture-the-flag level.
  unload_map(3, true);
  unload_map(5, true);
  write_level(5, 12, 12);
  ASSERT_EQ(0, load_map(5, false, -1));
  parent().ctf = true;
  // The level has the same flag that led to a refusal in the table above, so the master's status
  // alone makes the difference.
  player_table[1].dm = true;
  EXPECT_TRUE(create_town_portal(1, 6, 6, 5, false));
  EXPECT_TRUE(sent.to(1).empty());
}

TEST_F(Portals, AScriptsPortalAndTakingAPlayersPortalsDown) {
  // The arguments are the player, the cell and its level, then the destination cell and its level.
  // Level 9 is not loaded, which does not stop the portal.
  create_portal(2, 3, 3, 5, 7, 7, 9);
  EXPECT_EQ(TRIG_PORTAL, parent().get_feat_typ(3, 3));
  EXPECT_EQ(9, parent().get_feat_val(3, 3));
  // The text is "1" although the portal is player 2's, so it cannot be read as the owner's id.
  EXPECT_EQ("1", parent().get_feat_text(3, 3));
  EXPECT_EQ(1, parent().portal_count);
  EXPECT_EQ((Strings{"event 5 2 3,3 20 0 -1,-1", "views near 3,3 5"}), take_calls());
  // A taken cell gets no portal, no event, and the level counts none.
  create_portal(2, 3, 3, 5, 1, 1, 9);
  EXPECT_TRUE(take_calls().empty());
  EXPECT_EQ(1, parent().portal_count);
  create_portal(2, 3, 3, 77, 1, 1, 9);  // no such level

  // This brings the count to 2. Taking down player 2's portals must leave this one standing and
  // lower the count to 1, not to 0.
  create_portal(4, 4, 4, 5, 1, 1, 9);  // another player's
  delete_all_portals(2);
  EXPECT_EQ(FEATURE_NONE, parent().get_feat_typ(3, 3));
  EXPECT_EQ(TRIG_PORTAL, parent().get_feat_typ(4, 4));
  EXPECT_EQ(1, parent().portal_count);
}

// ---- changes to loaded levels

TEST_F(LevelEdits, ANewTileIsSentToThePlayersThereAndKeptInTheLevelFile) {
  SentLines sent;
  in_game(0, 5);
  in_game(3, 6);
  // The four refused calls cover a number beyond the tile table, an undefined tile, a cell outside
  // the level and a level that is not loaded. None may send a line or mark the file stale.
  EXPECT_EQ(1, set_and_send_new_tile(2, 3, 5, 5000)) << "no such tile";
  EXPECT_EQ(1, set_and_send_new_tile(2, 3, 5, T_UNDEFINED));
  EXPECT_EQ(1, set_and_send_new_tile(20, 3, 5, T_WALL));
  EXPECT_EQ(1, set_and_send_new_tile(2, 3, 6, T_WALL)) << "not loaded";
  EXPECT_TRUE(sent.to(0).empty());
  EXPECT_FALSE(parent().level_file_stale);

  EXPECT_EQ(0, set_and_send_new_tile(2, 3, 5, T_WALL));
  EXPECT_EQ(0, set_and_send_new_tile(4, 3, 5, T_WALL));
  // The line carries x, y, the level and the tile number, 35 for the wall.
  EXPECT_EQ((Strings{"N t 2 3 5 35", "N t 4 3 5 35"}), sent.to(0));
  EXPECT_TRUE(sent.to(3).empty()) << "on another level";
  // An edit only marks the level's file as stale; save_edited_levels writes it and clears the
  // mark. The two edits here therefore share one write.
  EXPECT_TRUE(parent().level_file_stale);
  save_edited_levels();
  EXPECT_FALSE(parent().level_file_stale);
  // A player on the level would keep it loaded. Reading it back from disk proves that the edits
  // reached the file and were not just still in memory.
  player_table[0].in_use = false;
  ASSERT_EQ(0, unload_map(5, true));
  ASSERT_EQ(0, load_map(5, false, -1));
  EXPECT_EQ(T_WALL, parent().get_tile(2, 3));
  EXPECT_EQ(T_WALL, parent().get_tile(4, 3));

  // A level unloaded before the pass ends writes its file first.
  EXPECT_EQ(0, set_and_send_new_tile(5, 5, 5, T_WALL));
  ASSERT_EQ(0, unload_map(5, true));
  ASSERT_EQ(0, load_map(5, false, -1));
  EXPECT_EQ(T_WALL, parent().get_tile(5, 5));
}

TEST_F(LevelEdits, ItemsAndTriggers) {
  map_add_item(2, 2, 5, Item(I_BREAD), 3);
  ASSERT_NE(nullptr, parent().get_item_ptr(2, 2));
  // An item laid this way is marked nosave, so it is not meant to outlast the loaded level.
  EXPECT_TRUE(parent().get_item_ptr(2, 2)->nosave);
  EXPECT_EQ(3, parent().get_item_qty(2, 2));
  // The code of the item already lying there is replaced in place; no second item is added to the
  // pile.
  map_set_item_code(2, 2, 5, Item(I_SWORD));
  EXPECT_EQ(Item(I_SWORD), parent().get_item_code(2, 2));
  // Level 6 is not loaded and -4 is no level at all. Both calls return nothing, so the test only
  // shows that they come back.
  map_add_item(2, 2, 6, Item(I_BREAD), 3);
  map_set_item_code(2, 2, -4, Item(I_BREAD));

  // The lock starts at 2, a value that is neither on nor off. The argument -1 asks for a toggle,
  // which goes from 2 to 0 and then to 1, while 7 is stored as given.
  parent().add_feat(3, 3, TRIG_LOCK, 2, 0, 0, Item(0), "");
  EXPECT_EQ(0, reset_trigger(3, 3, 5, -1));
  EXPECT_EQ(0, parent().get_feat_val(3, 3)) << "a toggle turns anything but 0 into 0";
  EXPECT_EQ(100, parent().get_feat_act_time(3, 3));
  game_time = 120;
  EXPECT_EQ(0, reset_trigger(3, 3, 5, -1));
  EXPECT_EQ(1, parent().get_feat_val(3, 3));
  EXPECT_EQ(0, reset_trigger(3, 3, 5, 7));
  EXPECT_EQ(7, parent().get_feat_val(3, 3));
  // Each successful reset stamps the feature with the current game_time: 100 for the first call,
  // and 120 once the clock has moved on.
  EXPECT_EQ(120, parent().get_feat_act_time(3, 3));
  EXPECT_EQ(1, reset_trigger(4, 4, 5, 1)) << "no feature";
  EXPECT_EQ(1, reset_trigger(3, 3, 6, 1)) << "no level";
}

TEST_F(LevelEdits, ACreatureGrowsAndShrinks) {
  // A large creature holds its own cell and those to the east, south and southeast, so its id must
  // appear in all four. Shrinking has to clear the extra cells again, or they would stay occupied
  // by a creature no longer there.
  Monster* m = place(parent(), M_RAT, 3, 3);
  toggle_large(m);
  EXPECT_TRUE(m->large);
  for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}}) EXPECT_EQ(m->id, parent().get_sent_id_at(x, y));
  toggle_large(m);
  EXPECT_FALSE(m->large);
  EXPECT_EQ(m->id, parent().get_sent_id_at(3, 3));
  EXPECT_EQ(-1, parent().get_sent_id_at(4, 4));
  EXPECT_EQ((Strings{"views near 3,3 5", "views near 3,3 5"}), take_calls());
  // A null creature is accepted and ignored.
  toggle_large(nullptr);
}

TEST_F(LevelEdits, MergingALevelIntoAnother) {
  // The merge below moves this level by (2, 3): the cell (0, 0) lands on (2, 3), the sign on (3,
  // 4), the lock on (5, 4), the bread on (4, 5), the I_NEW item on (5, 5) and the spawner on (6,
  // 5).
  write_level(6, {".....", "..#..", "....."}, [](SMap& m) {
    // Tile 17 is later passed to merge_maps as the one not to copy, so the target's floor has to
    // show through at this cell.
    m.set_tile(0, 0, 17);
    m.add_feat(1, 1, SIGN, 0, 0, 0, Item(0), "merged");
    m.add_feat(3, 1, TRIG_LOCK, 1, 0, 0, Item(I_SWORD), "");
    m.pile_item(2, 2, 5, Item(I_BREAD), false, -1, "");
    m.pile_item(3, 2, 1, Item(I_NEW), false, -1, "");
    m.pile_item(0, 0, 1, Item(I_SWORD), false, -1, "");
    m.spawners.add(SPAWN_MONSTER, M_RAT, 4, 6, 2, 0, 4, 2, 1, 0, "");
  });
  parent().add_feat(5, 4, SIGN, 0, 0, 0, Item(0), "kept");  // under the source's (3, 1)... moved by (2, 3)
  parent().pile_item(2, 3, 1, Item(I_TABLE), false, -1, "");  // under the source's 17 at (0, 0)
  parent().pile_item(4, 5, 1, Item(I_SWORD), false, -1, "");
  // The result is true for a failure and false for success, the reverse of what the call seems to
  // say.
  EXPECT_TRUE(merge_maps(5, 5, 0, 0, 0)) << "a level is not merged into itself";
  EXPECT_TRUE(merge_maps(5, 400, 0, 0, 0));
  EXPECT_TRUE(merge_maps(5, 9, 0, 0, 0)) << "no such level";

  EXPECT_FALSE(merge_maps(5, 6, 2, 3, 17));
  EXPECT_EQ(nullptr, get_loaded_map(6)) << "the source is unloaded";
  SMap& t = parent();
  EXPECT_EQ(T_WALL, t.get_tile(4, 4)) << "tiles come over";
  EXPECT_EQ(T_FLOOR, t.get_tile(2, 3)) << "the kept tile is not copied";
  ASSERT_NE(nullptr, t.get_item_ptr(2, 3));
  // Leaving the tile out does not leave out its items: the sword still comes over, and since the
  // target's tile was kept its table stays beneath.
  EXPECT_EQ(I_SWORD, get_base_code(t.get_item_code(2, 3))) << "the source's top item comes over";
  ASSERT_NE(nullptr, t.get_item_ptr(2, 3)->next) << "onto the pile that stays";
  EXPECT_EQ(I_TABLE, get_base_code(t.get_item_ptr(2, 3)->next->code));
  EXPECT_EQ("merged", t.get_feat_text(3, 4));
  EXPECT_EQ("kept", t.get_feat_text(5, 4)) << "a taken cell keeps its feature";
  // Here the tile was copied, so the target's sword is removed first. Of the five loaves in the
  // source only one arrives, set as furniture.
  EXPECT_EQ(1, t.get_item_qty(4, 5)) << "one unit of the top item, on an emptied pile";
  EXPECT_EQ(I_BREAD, get_base_code(t.get_item_code(4, 5)));
  EXPECT_TRUE(t.is_furniture(4, 5));
  EXPECT_FALSE(t.is_furniture(5, 5)) << "chests of treasure stay loose";
  ASSERT_NE(nullptr, t.spawners.get_spawner(6, 5));
  // The spawner's level number must change from 6 to 5 along with its cell, or it would go on
  // naming the unloaded source.
  EXPECT_EQ(5, t.spawners.get_spawner(6, 5)->sp_map_level);
  EXPECT_EQ(240, t.spawners.get_spawner(6, 5)->sp_rate);
  // The target's files hold the merge.
  EXPECT_NE(std::string::npos, slurp("smaps/lvl005.fea").find("merged"));
  EXPECT_NE(std::string::npos, slurp("smaps/lvl005.fea").find("spawner 6 5"));
}

}  // namespace

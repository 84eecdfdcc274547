// The feature layer of the server level.
#include <gtest/gtest.h>

#include <string>

#include "common/utils.h"
#include "smap_fixture.h"

namespace {

using SMapFeatures = SMapTest;

TEST_F(SMapFeatures, FileWordsOfTheFeatureTypes) {
  struct Case {
    const char* word;
    int typ;
  } cases[] = {
      {"T", FEATURE_NEWSTYLE},   {"lv_change", LV_CHANGE},   {"sign", SIGN},
      {"spawner", SPAWNER},      {"portal", TRIG_PORTAL},    {"trap_door", TRIG_TRAPDOOR},
      {"start_pos", FEATURE_START_POSITION}, {"no_pvp_area", FEATURE_NO_PVP}, {"player_merch_spot", FEATURE_PLYR_MERCH},
      {"bind_spot", FEATURE_BIND}, {"flag_spawn", FEATURE_FLAG}, {"ctf_map", FEATURE_CTF},
      {"betting_ring", FEATURE_RING}, {"exit", TRIG_EXIT},   {"res square", FEATURE_RES_SQUARE},
      {"res", FEATURE_NONE},     {"Sign", FEATURE_NONE},     {"", FEATURE_NONE},
      {"t", FEATURE_NONE},       {"trig_portal", FEATURE_NONE},
  };
  // The whole word must match, including case: "res" is not taken as the start of "res square",
  // and "Sign" is not "sign". Unknown and empty words give FEATURE_NONE.
  for (const Case& c : cases) EXPECT_EQ(c.typ, SMap::get_fea_type_from_name(c.word)) << c.word;
  // These numbers are pinned, so a type inserted among the others makes the test fail.
  // NUM_FEATURES is one more than the last type, 36.
  EXPECT_EQ(37, NUM_FEATURES);
  EXPECT_EQ(36, FEATURE_RES_SQUARE);
  EXPECT_EQ(16, FEATURE_START_POSITION);
}

TEST_F(SMapFeatures, AddingNeverReplaces) {
  auto map = open_level(5, 5);
  // After the cell come the type, value, destination x and y, item and text. Like the setters,
  // add_feat returns 0 when done and 1 when refused.
  EXPECT_EQ(0, map->add_feat(1, 1, SIGN, 3, 4, 5, Item(0x1f3), "hello there"));
  EXPECT_EQ(1, map->add_feat(1, 1, TRIG_LOCK, 1, 0, 0, Item(0), "")) << "occupied";
  EXPECT_EQ(SIGN, map->get_feat_typ(1, 1));
  EXPECT_EQ(3, map->get_feat_val(1, 1));
  EXPECT_EQ(4, map->get_feat_dest_x(1, 1));
  EXPECT_EQ(5, map->get_feat_dest_y(1, 1));
  EXPECT_EQ(Item(0x1f3), map->get_feat_itm(1, 1));
  EXPECT_EQ("hello there", map->get_feat_text(1, 1));
  EXPECT_EQ(0, map->get_feat_act_time(1, 1));

  // Valid types end just below NUM_FEATURES, and -1 is FEATURE_NONE, which cannot be added as a
  // feature.
  EXPECT_EQ(1, map->add_feat(2, 2, NUM_FEATURES, 0, 0, 0, Item(0), ""));
  EXPECT_EQ(1, map->add_feat(2, 2, -1, 0, 0, 0, Item(0), ""));
  EXPECT_EQ(1, map->add_feat(2, 2, SPAWNER, 0, 0, 0, Item(0), "")) << "the server keeps no spawner marks";
  EXPECT_EQ(FEATURE_NONE, map->get_feat_typ(2, 2));
  // Only the program kind changes, and the same call now succeeds. It also shows that the three
  // refusals before it left the cell free.
  program_kind = PROGRAM_LEVEL_TOOL;
  EXPECT_EQ(0, map->add_feat(2, 2, SPAWNER, 0, 0, 0, Item(0), ""));
  EXPECT_EQ(1, map->add_feat(5, 2, SIGN, 0, 0, 0, Item(0), ""));
  EXPECT_NE(std::string::npos, log_text().find("add_feat refused: cell 5,2 lies outside the level"));

  // Deleting reports 1 when there is nothing to delete. Afterwards the cell takes the lock that
  // was refused above while the sign stood there.
  EXPECT_EQ(0, map->del_feat(1, 1));
  EXPECT_EQ(1, map->del_feat(1, 1));
  EXPECT_EQ(0, map->add_feat(1, 1, TRIG_LOCK, 1, 0, 0, Item(0), ""));
}

TEST_F(SMapFeatures, NeutralAnswersWithoutAFeature) {
  auto map = open_level(4, 4);
  // The first cell is inside the level but empty, the others lie outside; both kinds get the same
  // answers. A real feature may have the value -1 too, so the type is what tells whether a cell
  // has one.
  for (auto [x, y] : {std::pair{1, 1}, {-1, 0}, {4, 4}, {0, 250}}) {
    EXPECT_EQ(-1, map->get_feat_typ(x, y));
    EXPECT_EQ(-1, map->get_feat_val(x, y));
    EXPECT_EQ(-1, map->get_feat_dest_x(x, y));
    EXPECT_EQ(-1, map->get_feat_dest_y(x, y));
    EXPECT_EQ(0, map->get_feat_act_time(x, y));
    EXPECT_EQ(Item(-1), map->get_feat_itm(x, y));
    EXPECT_EQ("", map->get_feat_text(x, y));
    // Setters change an existing feature and never create one.
    EXPECT_EQ(1, map->set_feat_val(x, y, 3));
    EXPECT_EQ(1, map->set_feat_text(x, y, "x"));
  }
}

TEST_F(SMapFeatures, SettersChangeOnlyTheirField) {
  auto map = open_level(4, 4);
  map->add_feat(2, 1, TRIG_TICKET, 1, 2, 3, Item(0x101), "a");
  // The type is changed in place and the ticket's other fields stay. All setters run before the
  // first check, with different numbers for each field, so one that wrote into a neighbouring
  // field would show.
  EXPECT_EQ(0, map->set_feat_typ(2, 1, TRIG_BARRIER));
  EXPECT_EQ(0, map->set_feat_val(2, 1, 11));
  EXPECT_EQ(0, map->set_feat_act_time(2, 1, 12));
  EXPECT_EQ(0, map->set_feat_item(2, 1, Item(0x1f3, 5)));
  EXPECT_EQ(0, map->set_feat_dest_x(2, 1, 13));
  EXPECT_EQ(0, map->set_feat_dest_y(2, 1, 14));
  EXPECT_EQ(0, map->set_feat_text(2, 1, "b c"));
  EXPECT_EQ(TRIG_BARRIER, map->get_feat_typ(2, 1));
  EXPECT_EQ(11, map->get_feat_val(2, 1));
  EXPECT_EQ(12, map->get_feat_act_time(2, 1));
  EXPECT_EQ(Item(0x1f3, 5), map->get_feat_itm(2, 1));
  EXPECT_EQ(13, map->get_feat_dest_x(2, 1));
  EXPECT_EQ(14, map->get_feat_dest_y(2, 1));
  EXPECT_EQ("b c", map->get_feat_text(2, 1));
}

TEST_F(SMapFeatures, QuestTriggersReplaceWhatWasThere) {
  auto map = open_level(5, 5);
  map->add_feat(3, 2, SIGN, 0, 0, 0, Item(0x101), "old");
  // Unlike add_feat, a quest trigger takes an occupied cell. Nothing of the sign survives: item,
  // text and destination are reset, and the log names x, y and the level number, 7 in this
  // fixture.
  EXPECT_EQ(0, map->add_quest_trigger(3, 2, QUEST_END, 42));
  EXPECT_EQ(QUEST_END, map->get_feat_typ(3, 2));
  EXPECT_EQ(42, map->get_feat_val(3, 2));
  EXPECT_EQ(Item(0), map->get_feat_itm(3, 2));
  EXPECT_EQ("", map->get_feat_text(3, 2));
  EXPECT_EQ(0, map->get_feat_dest_x(3, 2));
  EXPECT_NE(std::string::npos, log_text().find("trigger overwritten by quest at 3 2 7"));
  EXPECT_EQ(0, map->add_quest_trigger(1, 1, QUEST_START, 5));
  // SIGN is no quest trigger type, so the request is refused and logged, and the empty cell stays
  // empty.
  EXPECT_EQ(1, map->add_quest_trigger(1, 2, SIGN, 5));
  EXPECT_NE(std::string::npos, log_text().find("bad create qtrig request"));
  EXPECT_EQ(FEATURE_NONE, map->get_feat_typ(1, 2));
  EXPECT_EQ(1, map->add_quest_trigger(9, 9, QUEST_START, 5));
}

TEST_F(SMapFeatures, FirstFeatureOfATypeAndValueRowByRow) {
  auto map = open_level(6, 6);
  map->add_feat(4, 1, LV_CHANGE, 2, 0, 0, Item(0), "");
  map->add_feat(1, 2, LV_CHANGE, 2, 0, 0, Item(0), "");
  map->add_feat(0, 1, LV_CHANGE, 3, 0, 0, Item(0), "");
  int x = -7, y = -7;
  // Row 1 is searched before row 2, so (4, 1) wins over (1, 2) although its column is higher. The
  // feature at (0, 1) comes earlier still but has the value 3.
  EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 2, x, y));
  EXPECT_EQ(4, x);
  EXPECT_EQ(1, y);
  EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 3, x, y));
  EXPECT_EQ(0, x);
  x = y = -7;
  // Without a match x and y keep what the caller had in them, so the return value must be checked
  // before they are used.
  EXPECT_EQ(1, map->get_xy_for_feature(LV_CHANGE, 4, x, y));
  EXPECT_EQ(-7, x);
  EXPECT_EQ(-7, y);
}

TEST_F(SMapFeatures, StartPositions) {
  auto map = open_level(100, 80);
  int x = 0, y = 0;
  // Without any start position the call returns 1 but still fills in a cell: half the width, 100 /
  // 2 = 50, and two less than the height, 80 - 2 = 78.
  EXPECT_EQ(1, map->find_start_position(x, y, -1, 5));
  EXPECT_EQ(50, x);
  EXPECT_EQ(78, y);

  // For start positions the destination fields hold a range, compared with the last argument of
  // find_start_position; 0 and 0 set no limit.
  map->add_feat(3, 4, FEATURE_START_POSITION, 0, 10, 20, Item(0), "");  // for 10..20
  map->add_feat(60, 5, FEATURE_START_POSITION, 0, 0, 0, Item(0), "");   // for any
  map->add_feat(1, 9, FEATURE_START_POSITION, 2, 0, 0, Item(0), "");    // value 2
  EXPECT_EQ(0, map->find_start_position(x, y, -1, 5));
  EXPECT_EQ(60, x) << "the ranged one is skipped";
  EXPECT_EQ(5, y);
  // 15 lies within 10 to 20, so the ranged position is now taken, ahead of the one for any number
  // at (60, 5).
  EXPECT_EQ(0, map->find_start_position(x, y, -1, 15));
  EXPECT_EQ(3, x);
  EXPECT_EQ(0, map->find_start_position(x, y, 2, 0));
  EXPECT_EQ(1, x);
  EXPECT_EQ(9, y);
  // None suits: the first start position column by column.
  EXPECT_EQ(0, map->find_start_position(x, y, 7, 0));
  // (3, 4) lies in an earlier row, but column 1 comes before column 3. The fallback still returns
  // 0; only a level without start positions gives 1.
  EXPECT_EQ(1, x);
  EXPECT_EQ(9, y);
}

TEST_F(SMapFeatures, BindPoints) {
  auto map = open_level(10, 10);
  int x = 0, y = 0;
  // Even on failure the coordinates are overwritten, here with (1, 1), unlike get_xy_for_feature.
  EXPECT_EQ(1, map->find_bind_point(x, y, 0));
  EXPECT_EQ(1, x);
  EXPECT_EQ(1, y);
  map->add_feat(1, 5, FEATURE_BIND, 1, 0, 0, Item(0), "");
  map->add_feat(4, 0, FEATURE_RES_SQUARE, 0, 0, 0, Item(0), "");
  map->add_feat(6, 2, FEATURE_BIND, 0, 0, 0, Item(0), "");
  // For kind 0 both resurrection squares and bind points of value 0 qualify. That leaves (4, 0)
  // and (6, 2), and the lower column wins.
  EXPECT_EQ(0, map->find_bind_point(x, y, 0));
  EXPECT_EQ(4, x) << "the bind point of value 1 is ignored; columns go first";
  EXPECT_EQ(0, y);
  EXPECT_EQ(0, map->find_bind_point(x, y, 1));
  EXPECT_EQ(1, x);
  EXPECT_EQ(5, y);
  // With the resurrection square gone, kind 0 falls to the bind point at (6, 2), and kind 3 finds
  // nothing at all.
  map->del_feat(4, 0);
  EXPECT_EQ(0, map->find_bind_point(x, y, 0));
  EXPECT_EQ(6, x);
  EXPECT_EQ(1, map->find_bind_point(x, y, 3)) << "other kinds take resurrection squares only";
}

TEST_F(SMapFeatures, WhatHoldsAMoverBack) {
  // The last argument of feature_is_lock and feature_is_barrier narrows the question to closed
  // locks or active barriers. Blocking and being a closed lock are separate answers: the lock of
  // value -1 lets movers through but counts as closed, while the picked one, marked by dest_x 1,
  // blocks but does not. The sign's value of 1 shows that a value alone blocks nobody.
  struct Case {
    const char* label;
    int typ, val, dest_x;
    bool blocks, blocks_when_sanctuary_passable, lock, closed_lock, barrier, active_barrier;
  } cases[] = {
      {"open barrier", TRIG_BARRIER, 0, 0, false, false, false, false, true, false},
      {"closed barrier", TRIG_BARRIER, 1, 0, true, true, false, false, true, true},
      {"lock", TRIG_LOCK, 2, 0, true, true, true, true, false, false},
      {"unlocked lock", TRIG_LOCK, 0, 0, false, false, true, false, false, false},
      {"picked lock", TRIG_LOCK_NOPICK, 1, 1, true, true, true, false, false, false},
      {"negative lock", TRIG_LOCK, -1, 0, false, false, true, true, false, false},
      {"trapdoor", TRIG_TRAPDOOR, 0, 0, true, true, false, false, false, false},
      {"sanctuary", SANCT, 0, 0, true, false, false, false, false, false},
      {"sign", SIGN, 1, 0, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(3, 3);
    map->add_feat(1, 1, c.typ, c.val, c.dest_x, 0, Item(0), "");
    EXPECT_EQ(c.blocks, map->feature_blocking_sent(1, 1, false));
    EXPECT_EQ(c.blocks_when_sanctuary_passable, map->feature_blocking_sent(1, 1, true));
    EXPECT_EQ(c.lock, map->feature_is_lock(1, 1, false));
    EXPECT_EQ(c.closed_lock, map->feature_is_lock(1, 1, true));
    EXPECT_EQ(c.barrier, map->feature_is_barrier(1, 1, false));
    EXPECT_EQ(c.active_barrier, map->feature_is_barrier(1, 1, true));
    // The feature is on (1, 1) only; a cell without one holds nobody back.
    EXPECT_FALSE(map->feature_blocking_sent(0, 0, false));
  }
}

TEST_F(SMapFeatures, HooksTicketsAndFlags) {
  auto map = open_level(4, 4);
  map->add_feat(0, 0, FEATURE_HOOK, 0, 0, 0, Item(0), "");
  map->add_feat(1, 0, TRIG_TICKET, 0, 0, 0, Item(0x101, 3), "");
  EXPECT_TRUE(map->feature_is_hook(0, 0));
  EXPECT_FALSE(map->feature_is_hook(1, 0));
  // True means that the mover is held back, so the matching item gives false. The item must agree
  // fully: the bare code and the same ticket with a name on it are both turned away.
  EXPECT_FALSE(map->feature_is_ticket(1, 0, Item(0x101, 3))) << "the holder of the ticket passes";
  EXPECT_TRUE(map->feature_is_ticket(1, 0, Item(0x101)));
  Item named(0x101, 3);
  named.setName("Ann");
  EXPECT_TRUE(map->feature_is_ticket(1, 0, named));
  // The cell holds a hook, and without a ticket feature nobody is asked for one.
  EXPECT_FALSE(map->feature_is_ticket(0, 0, Item(0)));

  EXPECT_FALSE(map->has_bind_or_res_square());
  // The flag alone is enough for the answer; no bind point or square was added to this level.
  map->has_res_square = true;
  EXPECT_TRUE(map->has_bind_or_res_square());
  EXPECT_FALSE(map->is_arena());
  map->set_arena();
  EXPECT_TRUE(map->is_arena());
}

TEST_F(SMapFeatures, SunnyOnlyUnderAnOpenSkyByDay) {
  auto map = open_level(2, 2);
  struct Case {
    int vis, minute;
    bool sunny;
  } cases[] = {{1, 6 * 60, true}, {1, 22 * 60 + 59, true}, {1, 5 * 60 + 59, false},
               {1, 23 * 60, false}, {0, 12 * 60, false}};
  for (const Case& c : cases) {
    map->vis = c.vis;
    world_time = c.minute;
    EXPECT_EQ(c.sunny, map->is_sunny()) << c.vis << " " << c.minute;
  }
}

TEST_F(SMapFeatures, DeletingAllSpawners) {
  // The server refuses spawner marks, so the test has to run as the level tool to get one onto the
  // map.
  program_kind = PROGRAM_LEVEL_TOOL;
  auto map = open_level(5, 5);
  map->add_feat(1, 1, SPAWNER, 0, 0, 0, Item(0), "");
  map->add_feat(2, 2, SIGN, 0, 0, 0, Item(0), "");
  // The spawner list is separate from the marks on the cells. Both are filled here because
  // del_all_spawners has to empty both, while the sign stays.
  map->spawners.add(SPAWN_ITEM, 0x101, 5, map->level, 2, 0, 1, 1, 0, 0, "");
  map->del_all_spawners();
  EXPECT_TRUE(map->spawners.list.empty());
  EXPECT_EQ(FEATURE_NONE, map->get_feat_typ(1, 1));
  EXPECT_EQ(SIGN, map->get_feat_typ(2, 2));
}

}  // namespace

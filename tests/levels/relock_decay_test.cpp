// The maintenance pass of a loaded level: relocking, the decay of items on the ground,
// ripening items and growing ore; and what a level keeps across an unload and a reload.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "level_life_fixture.h"
#include "platform/random.h"

namespace {

// Owns one open level, number 5, and runs the maintenance pass on it by hand. Time is the global
// game_time in minutes, so a test moves the clock by setting it and nothing has to wait. Tests
// with a table of cases open a fresh level for each case instead, so no feature or item is left
// from the one before.
class Upkeep : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    map_ = open_level(8, 8, 5);
  }
  SMap& map() { return *map_; }
  // One pass at the game minute.
  void pass_at(int minute) {
    // The clock is set before the pass, which compares its stamps with it.
    game_time = minute;
    map_->relock_and_decay();
  }

  std::unique_ptr<SMap> map_;
};

TEST_F(Upkeep, WhatPlayersOpenedClosesAfterTheRelockTime) {
  server_config.set("relock_time", 10);
  const struct {
    int typ, dest_x;
    bool player_here;
    bool closes;
  } cases[] = {
      {TRIG_BARRIER, 0, false, true},       {TRIG_TRAP, 0, true, true},
      {TRIG_STEP_SCRIPT, 0, false, true},   {FEATURE_SECRET_DOOR, 0, true, true},
      {TRIG_LOCK, 0, false, true},          {TRIG_LOCK, 0, true, false},  // a player may still pass
      {TRIG_LOCK_NOPICK, 0, true, true},    {TRIG_LOCK_NOPICK, 3, false, false},
      {SIGN, 0, false, false},
  };
  for (const auto& c : cases) {
    auto level = open_level(4, 4, 5);
    // The value 0 means open and 1 means closed, so the feature starts open and closing shows as
    // 1.
    level->add_feat(1, 1, c.typ, 0, c.dest_x, 0, Item(0), "");
    level->set_feat_act_time(1, 1, 100);
    // The slot is written in each round, because a player left over from the case before would
    // keep the next TRIG_LOCK open. The level number has to match as well for the player to count
    // as being here.
    player_table[2].in_use = c.player_here;
    player_table[2].map_level = 5;
    game_time = 110;
    level->relock_and_decay();
    // At 110 the age is 110 - 100 = 10, which is not more than the relock time; at 111 it is 11.
    EXPECT_EQ(0, level->get_feat_val(1, 1)) << c.typ << ": not before ten minutes have passed";
    game_time = 111;
    level->relock_and_decay();
    EXPECT_EQ(c.closes ? 1 : 0, level->get_feat_val(1, 1)) << c.typ << " " << c.dest_x << " " << c.player_here;
  }
}

// The top record of the pile at (1, 1): "owner@time", or "gone".
std::string top_of(const SMap& map) {
  const MapItem* p = map.get_item_ptr(1, 1);
  return p ? p->owner + "@" + std::to_string(p->time_added) : "gone";
}

TEST_F(Upkeep, OwnedItemsTurnOwnerlessThenVanish) {
  server_config.set("decay_time", 30);
  // Dropped at minute 50 with a decay time of 30: at 80 the age is 30 and nothing happens, at 81
  // it is 31. The owner is then cleared and the stamp becomes 81, so the second period runs from
  // there and ends after minute 111.
  map().pile_item(1, 1, 1, Item(I_SWORD), false, 50, "Ann");
  pass_at(80);
  EXPECT_EQ("Ann@50", top_of(map()));
  pass_at(81);
  EXPECT_EQ("@81", top_of(map())) << "one more period for anybody to take it";
  pass_at(111);
  EXPECT_EQ("@81", top_of(map()));
  pass_at(112);
  EXPECT_EQ("gone", top_of(map()));
}

TEST_F(Upkeep, WhatVanishesAtOnceAndWhatNeverDecays) {
  server_config.set("decay_time", 30);
  Item no_drop(I_SWORD);
  no_drop.code |= ITEM_BIT_NODROP;
  const struct {
    const char* label;
    Item item;
    const char* owner;
    int time;
    bool furniture, hook, fast;
    const char* after;
  } cases[] = {
      {"ownerless", Item(I_SWORD), "", 50, false, false, false, "gone"},
      {"no-drop", no_drop, "Ann", 50, false, false, false, "gone"},
      {"fast decay", Item(I_SWORD), "Ann", 50, false, false, true, "gone"},
      {"never stamped", Item(I_SWORD), "Ann", -1, false, false, false, "Ann@-1"},
      {"furniture", Item(I_SWORD), "Ann", 50, true, false, false, "Ann@50"},
      {"on a hook", Item(I_SWORD), "Ann", 50, false, true, false, "Ann@50"},
      {"1333 on a hook", Item(I_1333), "", 50, false, true, false, "gone"},
  };
  for (const auto& c : cases) {
    // A fresh level keeps furniture marks and hooks of one case from protecting the item of the
    // next.
    auto level = open_level(4, 4, 5);
    level->pile_item(1, 1, 1, c.item, false, c.time, c.owner);
    if (c.furniture) level->set_as_furniture(1, 1);
    if (c.hook) level->add_feat(1, 1, FEATURE_HOOK, 0, 0, 0, Item(0), "");
    server_config.set("fast_decay", c.fast ? 1 : 0);
    // An item stamped 50 is 31 minutes old now, just past the decay time. The stamp -1 means that
    // no player dropped the item; it is not treated as an age of 82.
    game_time = 81;
    level->relock_and_decay();
    EXPECT_EQ(c.after, top_of(*level)) << c.label;
  }
  // No decay time: nothing decays.
  server_config.set("decay_time", 0);
  server_config.set("fast_decay", 0);
  map().pile_item(1, 1, 1, Item(I_SWORD), false, 5, "");
  pass_at(100000);
  EXPECT_EQ("@5", top_of(map()));
}

TEST_F(Upkeep, RipeningItemsKeepTheirMaterial) {
  platform::seed_random(3);
  map().pile_item(1, 1, 1, make_code(I_OLD, 4, 0, 0), false, -1, "");
  int passes = 0;
  // Ripening is a matter of chance per pass, so the loop waits for it. The limit of 500 turns an
  // item that does not ripen into a failed check instead of an endless loop.
  while (get_base_code(map().get_item_code(1, 1)) == I_OLD && passes < 500) {
    // The minute stays the same, so the change depends on the number of passes and not on the
    // item's age.
    pass_at(10);
    ++passes;
  }
  EXPECT_EQ(make_code(I_NEW, 4, 0, 0), map().get_item_code(1, 1));
  EXPECT_GT(passes, 0);
}

TEST_F(Upkeep, OreGrowsOnMountainsAndForestsAndOnlyOreIsTakenAway) {
  platform::seed_random(11);
  // Row 0 is mountain, row 1 forest and row 2 open ground. The new map replaces the one from
  // SetUp.
  map_ = drawn({"MMMMMMMM", "TTTTTTTT", "........"}, 5);
  map().ore_spawners = true;
  // The sword has no time stamp, so decay leaves it alone and its loss could only come from the
  // removal of ore.
  map().pile_item(0, 1, 1, Item(I_SWORD), false, -1, "Ann");  // dropped in the forest
  map().add_feat(1, 0, SIGN, 0, 0, 0, Item(0), "");
  std::set<int> mountain_materials, forest_materials;
  bool removed = false;
  for (int i = 0; i < 300; ++i) {
    // The item text is kept from before the pass; if it is shorter afterwards, a record has gone.
    const std::string before = map().items_text();
    pass_at(10);
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 3; ++y) {
        const MapItem* p = map().get_item_ptr(x, y);
        if (!p || get_base_code(p->code) != I_ORE) continue;
        EXPECT_NE(2, y) << "no ore on open ground";
        EXPECT_FALSE(x == 1 && y == 0) << "no ore on a cell with a feature";
        EXPECT_TRUE(p->nosave);
        EXPECT_EQ(1, get_to_mod(p->code)) << "grown ore is of kind 1";
        EXPECT_TRUE(p->qty >= 7 && p->qty <= 19) << p->qty;
        (y == 0 ? mountain_materials : forest_materials).insert(get_material(p->code));
      }
    removed |= before.size() > map().items_text().size();
  }
  EXPECT_EQ(I_SWORD, get_base_code(map().get_item_code(0, 1))) << "the player's item stays";
  EXPECT_TRUE(removed) << "ore is taken away again";
  for (int m : mountain_materials) EXPECT_TRUE(m == 0 || m == 3 || m == 6 || m == 8 || m == 12) << m;
  for (int m : forest_materials) EXPECT_TRUE(m == 0 || m == 3 || m == 6 || m == 7) << m;
  // The loops above would pass on empty sets. Three different materials show that ore did grow and
  // that its material varies.
  EXPECT_GE(mountain_materials.size(), 3u);
}

TEST_F(Upkeep, OreGroundGrowsOreUnderThePile) {
  platform::seed_random(4);
  map().set_tile(2, 2, 52);
  map().pile_item(2, 2, 1, Item(I_SWORD), false, -1, "");
  map().set_tile(3, 3, 52);
  map().add_feat(3, 3, SIGN, 0, 0, 0, Item(0), "");
  // Twenty passes give the ground many chances to add a second record, which the checks below rule
  // out.
  for (int i = 0; i < 20; ++i) pass_at(10);
  const MapItem* top = map().get_item_ptr(2, 2);
  ASSERT_NE(nullptr, top);
  EXPECT_EQ(I_SWORD, get_base_code(top->code)) << "the ore goes under what lies there";
  // The record under the sword must exist before its code and quantity are read.
  ASSERT_NE(nullptr, top->next);
  EXPECT_EQ(make_code(I_ORE, 5, 0, 0), top->next->code);
  EXPECT_TRUE(top->next->qty >= 10 && top->next->qty <= 20);
  EXPECT_EQ(nullptr, top->next->next) << "once is enough";
  EXPECT_EQ(nullptr, map().get_item_ptr(3, 3)) << "not on a cell with a feature";
}

TEST_F(Upkeep, TemporaryLevelsAndInstancesAreLeftAloneAndUseKeepsALevel) {
  server_config.set("relock_time", 1);
  // One round has a temporary level and the other an instance, so each flag is shown to be enough
  // without the other. The player on the level would otherwise renew last_used.
  for (bool temporary : {true, false}) {
    auto level = open_level(4, 4, 5);
    level->temporary = temporary;
    level->instance = !temporary;
    level->add_feat(1, 1, TRIG_BARRIER, 0, 0, 0, Item(0), "");
    game_time = 50;
    level->last_used = 7;
    player_table[0].in_use = true;
    player_table[0].map_level = 5;
    level->relock_and_decay();
    EXPECT_EQ(0, level->get_feat_val(1, 1));
    EXPECT_EQ(7, level->last_used);
  }
  map().last_used = 7;
  pass_at(50);
  EXPECT_EQ(50, map().last_used) << "a player is on it";
  player_table[0].in_use = false;
  pass_at(60);
  EXPECT_EQ(50, map().last_used);
  // The player is gone by now, so the portal alone has to renew last_used.
  map().portal_count = 1;
  pass_at(70);
  EXPECT_EQ(70, map().last_used) << "a portal leads here";
}

// ---- what survives an unload and a reload

class KeptAcrossUnloads : public LevelLifeTest {
 protected:
  void SetUp() override {
    LevelLifeTest::SetUp();
    // The level file has to be on disk before the first load, and reload() reads the level from
    // there again.
    write_level(5);
    ASSERT_EQ(0, load_map(5, true, -1));
    game_time = 100;
  }
  // Looks the level up at each call, because a reference kept from before reload() would belong to
  // the level that was unloaded.
  SMap& level() { return *get_loaded_map(5); }
  void reload() {
    // The true forces the unload; without it a level with a freshly dropped item refuses. A failed
    // ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(0, unload_map(5, true));
    ASSERT_EQ(0, load_map(5, true, -1));
  }
};

TEST_F(KeptAcrossUnloads, WithoutDecayDroppedItemsStay) {
  server_config.set("decay_time", 0);
  level().pile_item(1, 1, 1, Item(I_SWORD), false, 100, "Ann");
  level().pile_item(2, 2, 4, Item(I_BREAD), false, -1, "");
  reload();
  EXPECT_EQ(I_SWORD, get_base_code(level().get_item_code(1, 1)));
  EXPECT_EQ("Ann", level().get_item_owner(1, 1));
  EXPECT_EQ(4, level().get_item_qty(2, 2));
}

TEST_F(KeptAcrossUnloads, WithDecayAPlayersDroppedItemIsGone) {
  server_config.set("decay_time", 10);
  level().pile_item(1, 1, 1, Item(I_SWORD), false, 100, "Ann");
  level().pile_item(2, 2, 4, Item(I_BREAD), false, -1, "");
  // The clock still stands at 100, the minute of the drop, so the unforced unload is refused and
  // the level stays loaded.
  EXPECT_EQ(5, unload_map(5, false)) << "its owner may come back for it";
  // The sword is 111 - 100 = 11 minutes old, past the decay time of 10.
  game_time = 111;
  reload();
  EXPECT_EQ(nullptr, level().get_item_ptr(1, 1));
  EXPECT_EQ(4, level().get_item_qty(2, 2)) << "what was never dropped stays";
}

TEST_F(KeptAcrossUnloads, ALockSavedOpenIsLockedAgain) {
  level().add_feat(3, 3, TRIG_LOCK, 0, 0, 0, Item(0), "");
  // Saved with the value 0, so the closed lock after the reload comes from loading and not from
  // the file.
  ASSERT_EQ(0, level().save_features());
  reload();
  EXPECT_EQ(1, level().get_feat_val(3, 3));
}

TEST_F(KeptAcrossUnloads, ABarrierOpenedCloseOnTheFirstPassAfterTenMinutes) {
  server_config.set("relock_time", 10);
  level().add_feat(3, 3, TRIG_BARRIER, 0, 0, 0, Item(0), "");
  level().set_feat_act_time(3, 3, 100);
  // A pass runs at each minute from 100 to 110. None of them may renew the opening time, or the
  // barrier would still be open at 111.
  for (int minute = 100; minute <= 110; ++minute) {
    game_time = minute;
    level().relock_and_decay();
    ASSERT_EQ(0, level().get_feat_val(3, 3)) << minute;
  }
  game_time = 111;
  level().relock_and_decay();
  EXPECT_EQ(1, level().get_feat_val(3, 3));
}

}  // namespace

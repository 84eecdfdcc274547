// The grappling hook, the town portal scroll and the dungeon rune on the bundled town: how
// often a climb succeeds and what a fall costs, who may not climb, and where a rune pulls
// the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/dispatcher.h"
#include "tests/actions/item_use_fixture.h"
#include "world/creatures/health.h"
#include "world/levels/cmap.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int HOOK = 0x139, DUNGEON_RUNE = 0x80b, CLOCK = 0x103;
constexpr int OLD_WELL = 2;

class TravelItems : public ItemUseTest {
 protected:
  void SetUp() override {
    ItemUseTest::SetUp();
    if (HasFatalFailure()) return;
    // A mountain north of Anna.
    old_tile_ = town().get_tile(X, Y - 1);
    town().set_tile(X, Y - 1, TILE_MOUNTAIN);
    hold(Item(HOOK));
    // Enough hit points to live through the worst fall.
    anna().permanent_hp_bonus = 100;
  }
  void TearDown() override {
    town().set_tile(X, Y - 1, old_tile_);
    ItemUseTest::TearDown();
  }

  int hook(const Item& item = Item(HOOK)) { return use(item, X, Y - 1, 1); }
  void back_home() {
    move(0, X, Y);
    anna().hp = anna().get_hp_max();
  }

  SavedGlobal<Config> common_{common_config};
  SavedGlobal<bool> permadeath_{PERMADEATH};
  int old_tile_ = 0;
};

// Four climbs in five succeed; the rest fall for 6 to 30 damage. The hook is never used up.
TEST_F(TravelItems, MostClimbsSucceedAndAFallHurts) {
  platform::seed_random(1234);
  int climbs = 0, falls = 0;
  for (int i = 0; i < 200; ++i) {
    back_home();
    ASSERT_EQ(0, hook());
    const std::vector<std::string> got = messages();
    ASSERT_EQ(1u, got.size());
    if (got[0] == "M Climb north") {
      ++climbs;
      EXPECT_EQ(Y - 1, anna().y);
    } else {
      ASSERT_EQ("M You fell!", got[0]);
      ++falls;
      const int lost = anna().get_hp_max() - anna().hp;
      EXPECT_GE(lost, 6);
      EXPECT_LE(lost, 30);
      EXPECT_EQ(Y, anna().y);
    }
  }
  EXPECT_GT(climbs, 140);
  EXPECT_GT(falls, 20);
  EXPECT_EQ(1, held(Item(HOOK)));

  common_config.set("game_name", "ZYT");
  for (int i = 0; i < 30 && anna().y != Y - 1; ++i) {
    back_home();
    hook();
    const std::vector<std::string> got = messages();
    if (anna().y == Y - 1) EXPECT_EQ(std::vector<std::string>{"M Klimb north"}, got);
  }
  EXPECT_EQ(Y - 1, anna().y);
}

// Who cannot climb, and what becomes of him.
TEST_F(TravelItems, WhoCannotClimb) {
  back_home();
  EXPECT_EQ(1, use(Item(HOOK), X + 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M You can't use that here - try a mountain."}, messages());

  anna().set_health(HN_MOUNTED, -1);
  EXPECT_EQ(0, hook());
  EXPECT_EQ(std::vector<std::string>{"M Not while mounted!"}, messages());
  anna().set_health(HN_MOUNTED, 0);

  hold(Item(CLOCK), 50);
  for (int i = 0; i < 10; ++i) {
    back_home();
    hook();
    EXPECT_EQ(std::vector<std::string>{"M You fell - encumbered!"}, messages());
    EXPECT_EQ(Y, anna().y);
  }
  player_inventories[0].remove(Item(CLOCK), -1);
  player_inventories[0].calc_weight();

  back_home();
  anna().set_health(HN_FLOATING, -1);
  PERMADEATH = true;
  hook();
  EXPECT_EQ(std::vector<std::string>{"M You can only climb when on foot!"}, messages());
  EXPECT_EQ(anna().get_hp_max(), anna().hp);
  PERMADEATH = false;
  hook();
  EXPECT_EQ("M You fell off the mountain and drowned!", messages().at(0));
  EXPECT_LT(anna().hp, 1);
}

// A rune pulls the player to the stairs up of its level, and his client's "^ f" for that
// square is granted; a level that cannot be loaded and a jail square stop it.
TEST_F(TravelItems, ADungeonRune) {
  const Item rune = make_code(DUNGEON_RUNE, 0, 0, OLD_WELL);
  const Item nowhere = make_code(DUNGEON_RUNE, 0, 0, 99);
  hold(rune);
  hold(nowhere);
  EXPECT_EQ(0, use_on_self(nowhere));
  EXPECT_EQ(std::vector<std::string>{"M Dungeon rune failed!"}, messages());
  EXPECT_EQ(TOWN, anna().map_level);

  ASSERT_EQ(0, town().add_feat(X, Y, FEATURE_JAIL, 0, 0, 0, Item(), ""));
  EXPECT_EQ(0, use_on_self(rune));
  EXPECT_EQ(std::vector<std::string>{"M You cannot use that here!"}, messages());
  town().del_feat(X, Y);

  EXPECT_EQ(0, use_on_self(rune));
  const std::vector<std::string> got = replies();
  EXPECT_TRUE(std::find(got.begin(), got.end(), "M You feel yourself being wrenched to another level ...") !=
              got.end());
  EXPECT_TRUE(std::find(got.begin(), got.end(), "L 2 4 3") != got.end());
  EXPECT_EQ(0, process_packet(0, "^ f 2 4 3"));
  EXPECT_EQ(OLD_WELL, anna().map_level);
  EXPECT_EQ(4, anna().x);
  EXPECT_EQ(3, anna().y);
  EXPECT_EQ(1, held(rune));
}

}  // namespace

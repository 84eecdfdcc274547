// Buffs lent by a banner holder to the players near him.
#include <gtest/gtest.h>

#include <map>

#include "common/data/buffs.h"
#include "server/shared_buffs.h"
#include "tests/server/server_clock_fixture.h"
#include "world/creatures/player.h"

namespace {

constexpr int SHARED = 40;
constexpr int OWN_ONLY = 41;
constexpr int BANNER = 163;

// Every test starts with slot 0 as the lender at (10, 10) on level 1, banner in hand and both
// buffs his own; borrowers go in higher slots.
class SharedBuffs : public ServerClock {
 protected:
  void SetUp() override {
    ServerClock::SetUp();
    Buffs table;
    BuffDef shared;
    shared.id = SHARED;
    // The flag is what makes a buff lendable; the other definition leaves it at its default.
    shared.flag = true;
    BuffDef own;
    own.id = OWN_ONLY;
    table.defs[SHARED] = shared;
    table.defs[OWN_ONLY] = own;
    buffs = table;  // a copy rebuilds the lookup index
    Player& lender = place(0, 1, 10, 10);
    lender.shield = Item(BANNER);
    lender.my_buffs = {{SHARED, -1}, {OWN_ONLY, -1}};
  }
  // The reset clears what an earlier use of the slot left, and the reference points into the
  // table, so later changes through it reach the next update.
  Player& place(int slot, int level, int x, int y) {
    Player& p = player_table[slot];
    p.reset();
    p.in_use = true;
    p.map_level = static_cast<short>(level);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    return p;
  }
};

TEST_F(SharedBuffs, LentWithinSevenSquaresOnTheLevel) {
  // Both offsets are 7 and the larger one counts; a sum would give 14 and refuse the loan.
  Player& near = place(1, 1, 17, 3);   // 7 squares (king's moves)
  Player& far = place(2, 1, 18, 10);   // 8
  // On the lender's own coordinates, so only the level can refuse him.
  Player& elsewhere = place(3, 2, 10, 10);
  update_shared_buffs();
  EXPECT_EQ((std::map<int, int>{{SHARED, -2}}), near.my_buffs) << "lent by slot 0: -2 - 0";
  EXPECT_TRUE(far.my_buffs.empty());
  EXPECT_TRUE(elsewhere.my_buffs.empty());
  EXPECT_EQ((std::map<int, int>{{SHARED, -1}, {OWN_ONLY, -1}}), player_table[0].my_buffs);
}

TEST_F(SharedBuffs, LapsesWhenTheLenderNoLongerQualifies) {
  struct Case {
    const char* name;
    void (*change)(Player& lender, Player& borrower);
  } cases[] = {
      {"BannerPutAway", [](Player& l, Player&) { l.shield = Item(); }},
      {"LenderLeft", [](Player& l, Player&) { l.in_use = false; }},
      {"MovedAway", [](Player&, Player& b) { b.x = 18; }},
      {"OtherLevel", [](Player&, Player& b) { b.map_level = 3; }},
      {"BuffEnded", [](Player& l, Player&) { l.my_buffs.erase(SHARED); }},
  };
  // A case may strip the lender, so each round restores him and places the borrower afresh, one
  // square away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player& lender = player_table[0];
    lender.in_use = true;
    lender.shield = Item(BANNER);
    lender.my_buffs = {{SHARED, -1}};
    Player& borrower = place(1, 1, 11, 10);
    update_shared_buffs();
    // Proves the loan existed, so its absence below comes from the change.
    ASSERT_TRUE(borrower.has_buff(SHARED));
    c.change(lender, borrower);
    update_shared_buffs();
    EXPECT_FALSE(borrower.has_buff(SHARED));
  }
}

TEST_F(SharedBuffs, OwnShareableBuffNeedsTheBanner) {
  Player& lender = player_table[0];
  lender.shield = Item();
  lender.my_buffs[7] = -2 - 60;  // an aura of a creature, not a player: left alone
  update_shared_buffs();
  // Without the banner even the holder loses the shareable buff, while the unflagged one stays.
  EXPECT_EQ((std::map<int, int>{{OWN_ONLY, -1}, {7, -62}}), lender.my_buffs);
}

}  // namespace

// The server's check of a client's '#' line: only what the player holds, in a slot it
// fits, that he may use, and never off a cursed slot.
#include <gtest/gtest.h>

#include <string>

#include "common/items/item_list.h"
#include "tests/creatures/creature_fixture.h"
#include "world/creatures/equipment_sync.h"

namespace {

class EquipmentSync : public CreatureWorld {
 protected:
  // A '#' line from the fifteen items, empty where not given.
  static std::string line(std::initializer_list<std::pair<int, Item>> slots) {
    Item items[NUM_SYNC_SLOTS];
    for (const auto& [pos, it] : slots) items[pos] = it;
    std::string out = "#";
    for (const Item& it : items) out += " " + it.str(false);
    return out;
  }
  // Positions in the line.
  enum { W, S, ARM, BOOTS, GLOVES, HAT, LEGS, R1, R2, NECK, WAIST, SG1, SG2, SG3, AMMO };

  Player p = fresh_player();
  ItemList inventory;
};

TEST_F(EquipmentSync, HeldItemsGoIntoTheirSlots) {
  inventory.add(item(LONG_SWORD), 1);
  inventory.add(item(ROUND_SHIELD), 1);
  inventory.add(item(PLATE_MAIL), 1);
  inventory.add(item(LEATHER_CAP), 1);
  inventory.add(item(GOLD_RING), 2);
  inventory.add(item(SIGIL), 1);
  inventory.add(item(ARROW), 30);
  EXPECT_EQ(0, apply_arms_sync(p, inventory,
                               line({{W, item(LONG_SWORD)},
                                     {S, item(ROUND_SHIELD)},
                                     {ARM, item(PLATE_MAIL)},
                                     {HAT, item(LEATHER_CAP)},
                                     {R1, item(GOLD_RING)},
                                     {R2, item(GOLD_RING)},
                                     {SG3, item(SIGIL)},
                                     {AMMO, item(ARROW)}})));
  EXPECT_TRUE(p.weapon == item(LONG_SWORD));
  EXPECT_TRUE(p.shield == item(ROUND_SHIELD));
  EXPECT_TRUE(p.armour == item(PLATE_MAIL));
  EXPECT_TRUE(p.ring2 == item(GOLD_RING));
  EXPECT_TRUE(p.sigil3 == item(SIGIL));
  EXPECT_TRUE(p.ammo == item(ARROW));
  // Taking everything off is always allowed.
  EXPECT_EQ(0, apply_arms_sync(p, inventory, line({})));
  EXPECT_EQ(p.mk_arms_sync(), line({}));
}

TEST_F(EquipmentSync, SlotsThatFailKeepTheirItems) {
  inventory.add(item(LONG_SWORD), 1);
  inventory.add(item(GOLD_RING), 1);
  inventory.add(item(LEATHER_CAP), 1);
  inventory.add(put_in_bank(item(CHAIN_BOOTS)), 1);
  inventory.add(item(PLATE_MAIL), 1);
  inventory.add(item(0x16), 1);  // no definition
  p.hat = item(LEATHER_CAP);
  p.cls = CLS_MAGE;
  PLAYER_LEVELS = true;
  const int refused = apply_arms_sync(p, inventory,
                                      line({{W, item(SHORT_SWORD)},                // not held
                                            {R1, item(GOLD_RING)},                 // held once...
                                            {R2, item(GOLD_RING)},                 // ...not twice
                                            {HAT, item(GOLD_RING)},                // not a hat
                                            {BOOTS, put_in_bank(item(CHAIN_BOOTS))},  // in the bank
                                            {ARM, item(PLATE_MAIL)},               // not for a mage
                                            {NECK, item(0x16)}}));
  EXPECT_EQ(6, refused);
  EXPECT_TRUE(p.weapon == 0);
  EXPECT_TRUE(p.ring1 == item(GOLD_RING));
  EXPECT_TRUE(p.ring2 == 0);
  EXPECT_TRUE(p.hat == item(LEATHER_CAP));
  EXPECT_TRUE(p.boots == 0);
  EXPECT_TRUE(p.armour == 0);
  EXPECT_TRUE(p.amulet == 0);
  EXPECT_NE(std::string::npos, log_text().find("arms sync: id=0 slot 8 refused [34]"));
}

TEST_F(EquipmentSync, CursedItemsStayOn) {
  Item cursed_cap = item(LEATHER_CAP);
  set_as_cursed(cursed_cap);
  p.hat = cursed_cap;
  inventory.add(cursed_cap, 1);
  inventory.add(item(LEATHER_CAP), 1);
  EXPECT_EQ(1, apply_arms_sync(p, inventory, line({})));
  EXPECT_TRUE(p.hat == cursed_cap);
  EXPECT_EQ(1, apply_arms_sync(p, inventory, line({{HAT, item(LEATHER_CAP)}})));
  EXPECT_TRUE(p.hat == cursed_cap);
  p.dm = true;
  EXPECT_EQ(0, apply_arms_sync(p, inventory, line({})));
  EXPECT_TRUE(p.hat == 0);
  // Putting a cursed item on is the player's own mistake.
  p.dm = false;
  EXPECT_EQ(0, apply_arms_sync(p, inventory, line({{HAT, cursed_cap}})));
  EXPECT_TRUE(p.hat == cursed_cap);
}

TEST_F(EquipmentSync, TheTwoHands) {
  inventory.add(item(LONG_SWORD), 1);
  inventory.add(item(SHORT_SWORD), 1);
  inventory.add(item(GREAT_SWORD), 1);
  inventory.add(item(ROUND_SHIELD), 1);
  // A second weapon only for one who may wield two.
  EXPECT_EQ(1, apply_arms_sync(p, inventory, line({{W, item(LONG_SWORD)}, {S, item(SHORT_SWORD)}})));
  EXPECT_TRUE(p.shield == 0);
  p.perks[PERK_DUAL_WIELD] = true;
  EXPECT_EQ(0, apply_arms_sync(p, inventory, line({{W, item(LONG_SWORD)}, {S, item(SHORT_SWORD)}})));
  EXPECT_TRUE(p.shield == item(SHORT_SWORD));
  // No shield beside a weapon for two hands: the shield is refused, and the weapon with it
  // since the old off-hand weapon then stays.
  EXPECT_EQ(2, apply_arms_sync(p, inventory, line({{W, item(GREAT_SWORD)}, {S, item(ROUND_SHIELD)}})));
  EXPECT_TRUE(p.weapon == item(LONG_SWORD));
  EXPECT_TRUE(p.shield == item(SHORT_SWORD));
  EXPECT_EQ(0, apply_arms_sync(p, inventory, line({{W, item(GREAT_SWORD)}})));
  EXPECT_TRUE(p.weapon == item(GREAT_SWORD));
  EXPECT_TRUE(p.shield == 0);
  // A two-handed weapon cannot come while a cursed off-hand item stays.
  Item cursed_shield = item(ROUND_SHIELD);
  set_as_cursed(cursed_shield);
  inventory.add(cursed_shield, 1);
  p.weapon = item(LONG_SWORD);
  p.shield = cursed_shield;
  EXPECT_EQ(2, apply_arms_sync(p, inventory, line({{W, item(GREAT_SWORD)}})));
  EXPECT_TRUE(p.weapon == item(LONG_SWORD));
  EXPECT_TRUE(p.shield == cursed_shield);
  // Some characters never take a weapon for two hands into melee.
  p.shield = Item();
  p.perks[PERK_NO_2H_MELEE_WEAPONS] = true;
  EXPECT_EQ(1, apply_arms_sync(p, inventory, line({{W, item(GREAT_SWORD)}})));
  EXPECT_TRUE(p.weapon == item(LONG_SWORD));
}

TEST_F(EquipmentSync, ALineOfTheWrongLengthChangesNothing) {
  inventory.add(item(LONG_SWORD), 1);
  p.weapon = item(LONG_SWORD);
  std::string fifteen = "#";
  for (int i = 0; i < 14; ++i) fifteen += " 0";
  EXPECT_EQ(-1, apply_arms_sync(p, inventory, fifteen));
  EXPECT_TRUE(p.weapon == item(LONG_SWORD));
  EXPECT_NE(std::string::npos, log_text().find("arms sync split size=15"));
}

}  // namespace

// The player record: making a character, the status overrides, the body code viewers see
// and the small rules the other subsystems ask of a player.
#include <gtest/gtest.h>

#include <regex>

#include "tests/creatures/creature_fixture.h"

namespace {

using PlayerRecord = CreatureWorld;

// The choices arrive as text: the body code is read as hexadecimal, class "1" is the mage and race
// "1" the orc. The expected numbers also fix the order of the steps, since speed and points are
// taken before later choices could change them.
TEST_F(PlayerRecord, NewCharacter) {
  Player p;
  p.mknew(2, "Ann", "1a0", "1", "unused", "F", "1");
  EXPECT_EQ(2, p.id);
  EXPECT_EQ("Ann", p.name);
  EXPECT_EQ('F', p.gender);
  EXPECT_EQ(0x1a0, p.code);
  EXPECT_EQ(CLS_MAGE, p.cls);
  EXPECT_EQ(RACE_ORC, p.race);
  EXPECT_FLOAT_EQ(25, p.str);
  EXPECT_EQ(1, p.lvl);
  EXPECT_EQ(10, p.base_ac);
  EXPECT_EQ(1, p.sight);
  EXPECT_EQ(375, p.speed);  // taken before the stats are set: 15 / 20 x 0.5 x 1000
  // Hit points and mana are the maxima before the race is chosen: 25 / 2.8 + 10, and the
  // intelligence of a mage.
  EXPECT_EQ(18, p.hp);
  EXPECT_EQ(25, p.mana);
  // The date comes from the clock, so its form is checked and not its value.
  EXPECT_TRUE(std::regex_match(p.cdate, std::regex(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2})"))) << p.cdate;
  for (int i = 0; i < NUM_EQUIPMENT; ++i) EXPECT_TRUE(*p.worn_item(i) == 0);
}

// A class or race outside its table, above or below, falls back to entry 0, warrior or human. Of
// the gender text the first letter counts, so "Fx" gives F, and an empty text gives M.
TEST_F(PlayerRecord, NewCharacterChoicesOutOfRange) {
  struct Case {
    const char* cls;
    const char* race;
    const char* gender;
    int want_cls, want_race, want_mana;
    char want_gender;
  };
  const Case cases[] = {
      {"99", "7", "", CLS_WARRIOR, RACE_HUMAN, 0, 'M'},  // class text 99 on a table of 5 classes
      {"-1", "-3", "Fx", CLS_WARRIOR, RACE_HUMAN, 0, 'F'},
      {"0", "0", "M", CLS_WARRIOR, RACE_HUMAN, 0, 'M'},  // a rage class starts without mana
      {"2", "0", "M", CLS_ROGUE, RACE_HUMAN, 25, 'M'},   // an energy class starts full
      {"4", "1", "M", CLS_MONK, RACE_ORC, 25, 'M'},
  };
  for (const Case& c : cases) {
    Player p;
    p.mknew(0, "Bo", "1a0", c.cls, "", c.gender, c.race);
    EXPECT_EQ(c.want_cls, p.cls) << c.cls;
    EXPECT_EQ(c.want_race, p.race) << c.race;
    EXPECT_EQ(c.want_mana, p.mana) << c.cls;
    EXPECT_EQ(c.want_gender, p.gender) << c.gender;
  }
}

// Slots of the player table are used again for other characters, so reset followed by mknew must
// leave nothing of the first one: body code, buffs, statuses, perks and binds are all filled
// beforehand to show it.
TEST_F(PlayerRecord, SlotReuseStartsClean) {
  Player& p = player_table[1];
  p.mknew(1, "First", "1a0", "0", "", "M", "1");
  p.tmp_code = 0x2b0;
  p.set_buff(B_MIGHT, 50);
  p.health[HN_CRIMINAL] = 9;
  p.perks[PERK_UNDEAD] = true;
  p.item_binds[3] = Item(LONG_SWORD);
  p.visited_levels = {4};
  p.reset();
  p.mknew(1, "Second", "1a1", "0", "", "M", "0");
  EXPECT_EQ(0, p.tmp_code);
  EXPECT_TRUE(p.my_buffs.empty());
  EXPECT_EQ(0, p.get_health(HN_CRIMINAL));
  EXPECT_FALSE(p.perks[PERK_UNDEAD]);
  EXPECT_TRUE(p.item_binds[3] == 0);
  // An empty spell bind is -1, while an empty item bind equals 0.
  EXPECT_EQ(-1, p.spell_binds[59]);
  EXPECT_EQ(18, p.hp);  // not the orc's 120 %
  EXPECT_EQ(std::vector<int>{4}, p.visited_levels);  // kept by reset
  // The table is shared, so the slot is emptied again before the test ends.
  p.reset();
}

// get_health lays the effects of equipment, perks and the werewolf form over the stored count. A
// status held that way reads as -1, and once the hold ends the stored count shows through again.
TEST_F(PlayerRecord, EquipmentHoldsStatuses) {
  Player p = fresh_player();
  Item ring = make_code(GOLD_RING, 0, MP_HEALTH_STATUS, HN_INVISIBLE);
  // The stored count is 0, so the -1 below can only come from the ring.
  p.health[HN_INVISIBLE] = 0;
  p.ring2 = ring;
  EXPECT_EQ(-1, p.get_health(HN_INVISIBLE));
  EXPECT_EQ(0, p.get_health(HN_BLIND));
  // A curse takes away what the ring gives, and then the character's own count is what counts:
  // first 0, then 7.
  set_as_cursed(p.ring2);
  EXPECT_EQ(0, p.get_health(HN_INVISIBLE));
  p.health[HN_INVISIBLE] = 7;
  EXPECT_EQ(7, p.get_health(HN_INVISIBLE));

  // The amulet works the other way round: plain it does nothing, cursed it chokes its wearer, and
  // the undead perk lifts that again.
  p.amulet = item(AMULET);
  EXPECT_EQ(0, p.get_health(HN_CHOKING));
  set_as_cursed(p.amulet);
  EXPECT_EQ(-1, p.get_health(HN_CHOKING));
  p.perks[PERK_UNDEAD] = true;
  EXPECT_EQ(0, p.get_health(HN_CHOKING));

  EXPECT_EQ(0, p.get_health(HN_CRIMINAL));
  p.health[HN_WEREWOLF_FORM] = 3;
  EXPECT_EQ(-1, p.get_health(HN_CRIMINAL));
}

TEST_F(PlayerRecord, ResetHealthKeep) {
  Player p = fresh_player();
  // Each status gets its own number above 0, status 0 holding 1 and so on, so a cleared, a kept
  // and a misplaced value can be told apart.
  for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) p.health[hn] = static_cast<short>(hn + 1);
  p.reset_health_keep(true);
  const int kept[] = {HN_CRIMINAL,  HN_LYCANTHROPY, HN_WEREWOLF_FORM, HN_RES_SICKNESS,
                      HN_JAILED,    HN_GAGGED,      HN_IN_STOCKS,     HN_TRADING};
  for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) {
    const bool keep = std::find(std::begin(kept), std::end(kept), hn) != std::end(kept);
    EXPECT_EQ(keep ? hn + 1 : 0, p.health[hn]) << hn;
  }
  // After the first call the kept statuses are the ones still set, so this shows that they go too
  // when keeping is off.
  p.reset_health_keep(false);
  for (short v : p.health) EXPECT_EQ(0, v);
}

// The staff's count waits aside beneath the account's hold: a death keeps both, a reset of
// every status ends the count but not the hold, and the hold let go shows what is left.
TEST_F(PlayerRecord, TheStocksTwoHoldsThroughTheResets) {
  Player p = fresh_player();
  p.set_health(HN_IN_STOCKS, 180);
  p.hold_for_account();
  EXPECT_EQ(ACCOUNT_STOCKS, p.get_health(HN_IN_STOCKS));
  // Under the hold a newly set count goes aside and replaces the 180 waiting there. One step of
  // the countdown then makes 119 of the 120, while the visible status does not move.
  p.set_health(HN_IN_STOCKS, 120);
  EXPECT_EQ(ACCOUNT_STOCKS, p.get_health(HN_IN_STOCKS));
  EXPECT_EQ(120, p.staff_stocks());
  p.count_down_staff_stocks_aside();
  p.reset_health_keep(true);
  EXPECT_EQ(ACCOUNT_STOCKS, p.get_health(HN_IN_STOCKS));
  EXPECT_EQ(119, p.staff_stocks());
  p.reset_health();
  EXPECT_EQ(ACCOUNT_STOCKS, p.get_health(HN_IN_STOCKS));
  EXPECT_EQ(0, p.staff_stocks());
  p.set_health(HN_IN_STOCKS, 60);
  // The result tells whether the character is free: false here because 60 of the staff's count is
  // left, true further down where nothing is.
  EXPECT_FALSE(p.release_account_hold());
  EXPECT_EQ(60, p.get_health(HN_IN_STOCKS));
  p.set_health(HN_IN_STOCKS, 0);
  p.hold_for_account();
  EXPECT_TRUE(p.release_account_hold());
  EXPECT_EQ(0, p.get_health(HN_IN_STOCKS));
}

TEST_F(PlayerRecord, DrawCode) {
  // These settings are hexadecimal text, so "abc" must come out as 0xabc.
  common_config.set("bcode_hexed", "abc");
  common_config.set("bcode_lycan", "3a0");
  common_config.set("bcode_lycan_vamp", "3a1");
  struct Case {
    const char* what;
    // The status to switch on, or -1 for none.
    int hn;
    short facing;
    bool vampire;
    int expected;
  };
  const Case cases[] = {
      {"own body", -1, 1, false, 0x1a0},
      {"ship facing east", HN_PILOT, DIR_EAST, false, 1092},
      {"ship facing south", HN_PASSENGER, DIR_SOUTH, false, 1091},
      {"ship facing west", HN_PILOT, DIR_WEST, false, 1093},
      {"ship facing north", HN_PILOT, DIR_NORTH, false, 1090},
      {"mounted, facing right", HN_MOUNTED, DIR_EAST, false, 0x2a1 + 2 * 4096},
      {"mounted, facing left", HN_MOUNTED, DIR_WEST, false, 0x2a0 + 2 * 4096},
      {"in the stocks", HN_IN_STOCKS, 1, false, 382},
      {"hexed", HN_HEXED, 1, false, 0xabc},
      {"polymorphed", HN_POLYMORPHED, 1, false, 0x345},
      {"werewolf", HN_WEREWOLF_FORM, 1, false, 0x3a0},
      {"vampire werewolf", HN_WEREWOLF_FORM, 1, true, 0x3a1},
  };
  for (const Case& c : cases) {
    // Mount, colour and polymorph body are filled in for every case, so it is the status alone
    // that picks the body. A mount's colour is added in steps of 4096: colour 2 facing right gives
    // 0x2a1 + 8192 = 8865.
    Player p = fresh_player();
    p.mount_id = 1;
    p.mount_colour = 2;
    p.polymorph_code = 0x345;
    p.direction = c.facing;
    p.perks[PERK_VAMPIRE] = c.vampire;
    if (c.hn >= 0) p.health[c.hn] = 1;
    EXPECT_EQ(c.expected, p.get_draw_code()) << c.what;
  }
  Player p = fresh_player();
  // Three rules apply at once, and the ship wins over the mount and the hex.
  p.health[HN_MOUNTED] = 1;
  p.health[HN_HEXED] = 1;
  p.health[HN_PILOT] = 1;
  EXPECT_EQ(1090, p.get_draw_code());  // the first rule that applies
}

TEST_F(PlayerRecord, SmallRules) {
  Player p = fresh_player();
  p.name = "Bob";
  EXPECT_EQ("Bob", p.mk_display_name());
  p.clan = "Owls";
  EXPECT_EQ("Bob[Owls]", p.mk_display_name());
  // The last of the four numbers becomes 0; a text that is no such address is returned unchanged.
  p.ip = "10.1.2.3";
  EXPECT_EQ("10.1.2.0", p.get_ip_subnet());
  p.ip = "localhost";
  EXPECT_EQ("localhost", p.get_ip_subnet());

  p.map_level = 7;
  // True means that the place was new. Asking again without moving gives false, and one changed
  // coordinate makes the position new again.
  EXPECT_TRUE(p.remember_level());
  EXPECT_FALSE(p.remember_level());
  EXPECT_TRUE(p.remember_position());
  EXPECT_FALSE(p.remember_position());
  p.x = 1;
  EXPECT_TRUE(p.remember_position());

  p.known_names = {105, 106, 105};
  // One entry goes, the first that matches, so the second 105 stays in the list.
  p.forget_name(105);
  EXPECT_EQ((std::vector<int>{106, 105}), p.known_names);

  EXPECT_FALSE(p.xray_vis());
  // Being a dm is not enough; seeing everything must also be switched on.
  p.dm = true;
  EXPECT_FALSE(p.xray_vis());
  p.toggle_see_all();
  EXPECT_TRUE(p.xray_vis());

  p.x = 4;
  p.y = 5;
  // A mark takes the current x, y and map level, here 4, 5 and the 7 set further up. Slot 9 is
  // beyond the nine marks and reads as -1.
  EXPECT_EQ(3, p.set_mark(3));
  int mx, my, mz;
  p.get_mark(3, mx, my, mz);
  EXPECT_EQ(4, mx);
  EXPECT_EQ(7, mz);
  p.get_mark(9, mx, my, mz);
  EXPECT_EQ(-1, mx);

  p.light = 3;
  EXPECT_TRUE(p.set_torch(5));
  // A torch of 2 does not replace one of 5.
  EXPECT_FALSE(p.set_torch(2));
  EXPECT_EQ(5, p.get_torch());
  p.extinguish_torch();
  EXPECT_EQ(0, p.get_torch());

  EXPECT_EQ(103, p.get_align());
  p.lag_count = 36;
  EXPECT_FALSE(p.is_lagged());  // only while in the game
  p.in_use = true;
  EXPECT_TRUE(p.is_lagged());
}

// The points are set, not added: -10 becomes 1, and a vampire goes from 1 to half the maximum, 9,
// not to 10.
TEST_F(PlayerRecord, Resurrection) {
  Player p = fresh_player();
  p.hp = -10;
  p.res();
  EXPECT_EQ(1, p.hp);
  p.perks[PERK_VAMPIRE] = true;
  p.res();
  EXPECT_EQ(p.get_hp_max() / 2, p.hp);
  EXPECT_EQ(9, p.hp);
}

TEST_F(PlayerRecord, Skills) {
  Player p = fresh_player();
  p.set_skill(SK_SWORDS, 10);
  p.set_skill(SK_MAGIC, 20);
  p.set_skill(SK_LANCES, 5);
  // Writes outside the table must be dropped; the total of 35 below would show a stray 99.
  p.set_skill(8, 99);   // past the table of 8 skills
  p.set_skill(-1, 99);
  p.skill_bonus[SK_SWORDS] = 2.5f;
  EXPECT_FLOAT_EQ(10, p.get_raw_skill(SK_SWORDS));
  EXPECT_FLOAT_EQ(12.5f, p.get_skill(SK_SWORDS));
  EXPECT_FLOAT_EQ(0, p.get_skill(8));
  EXPECT_FLOAT_EQ(0, p.get_raw_skill(-1));
  // Totals use raw skills: 10 + 20 + 5, without the bonus of 2.5. The highest skill for a stat
  // does so too, giving 10 and not 12.5, and a stat without skills gives 0.
  EXPECT_FLOAT_EQ(35, p.get_total_skill_points(false));
  EXPECT_FLOAT_EQ(15, p.get_total_skill_points(true));  // swords and lances are selective
  EXPECT_FLOAT_EQ(10, p.get_highest_skill_for_stat(1));
  EXPECT_FLOAT_EQ(20, p.get_highest_skill_for_stat(3));
  EXPECT_FLOAT_EQ(0, p.get_highest_skill_for_stat(7));
}

// 0 means the item may be used, 1 that the level is too low, 2 that the class is not allowed. The
// class is judged first: the mage at level 1 fails both rules for the sword and gets 2.
TEST_F(PlayerRecord, Requirements) {
  Player p = fresh_player();
  p.cls = CLS_MAGE;
  common_config.set("level_req_multiplier", "1");
  const Item plate = item(PLATE_MAIL);
  const Item sword_plus_three = make_code(LONG_SWORD, 0, MP_WEAPON_BONUS, 3);  // level 14 x 3 - 9
  EXPECT_EQ(0, p.check_requirement(plate));  // without player levels nothing is required
  PLAYER_LEVELS = true;
  EXPECT_EQ(2, p.check_requirement(plate));
  EXPECT_EQ(2, p.check_requirement(sword_plus_three));
  p.cls = CLS_WARRIOR;
  EXPECT_EQ(0, p.check_requirement(plate));
  EXPECT_EQ(1, p.check_requirement(sword_plus_three));
  // The sword asks for 14 x 3 - 9 = 33, and reaching that level exactly is enough.
  p.lvl = 33;
  EXPECT_EQ(0, p.check_requirement(sword_plus_three));
  p.lvl = 1;
  // Old style classes lift the class rule but not the level rule, so the mage may wear plate and
  // still gets 1 for the sword.
  common_config.set("old_style_classes", "1");
  p.cls = CLS_MAGE;
  EXPECT_EQ(0, p.check_requirement(plate));
  EXPECT_EQ(1, p.check_requirement(sword_plus_three));
  disable_level_req = true;
  EXPECT_EQ(0, p.check_requirement(sword_plus_three));
  // Level rules are switched on again first, so that the 0 below is owed to the dm flag alone.
  disable_level_req = false;
  p.dm = true;
  EXPECT_EQ(0, p.check_requirement(sword_plus_three));
}

TEST_F(PlayerRecord, PlayerVersusPlayer) {
  Player p = fresh_player();
  EXPECT_FALSE(p.can_pvp());
  p.pvp = true;
  EXPECT_TRUE(p.can_pvp());
  // Resurrection sickness blocks fighting even for a player who has chosen it, and -1 counts as
  // having it.
  p.health[HN_RES_SICKNESS] = -1;
  EXPECT_FALSE(p.can_pvp());
  p.health[HN_RES_SICKNESS] = 0;
  // The player's own choice is withdrawn, so what follows rests on the server's rule, which starts
  // at level 5 itself.
  p.pvp = false;
  enforced_pvp = true;
  enforced_pvp_min_level = 5;
  p.lvl = 4;
  EXPECT_FALSE(p.can_pvp());
  p.lvl = 5;
  EXPECT_TRUE(p.can_pvp());
}

// Without the perk both weapons must belong to the skill named in the setting: two swords pass, a
// sword and a staff do not. With the perk the skills no longer matter.
TEST_F(PlayerRecord, DualWielding) {
  Player p = fresh_player();
  p.weapon = item(LONG_SWORD);
  EXPECT_FALSE(p.can_dual_wield(item(SHORT_SWORD)));
  common_config.set("dual_wield_skill", "swords");
  EXPECT_TRUE(p.can_dual_wield(item(SHORT_SWORD)));
  EXPECT_FALSE(p.can_dual_wield(item(STAFF)));
  // An unset or empty setting names no skill, also not the "no skill" of two rings.
  p.weapon = item(GOLD_RING);
  common_config.set("dual_wield_skill", "");
  EXPECT_FALSE(p.can_dual_wield(item(GOLD_RING)));
  p.perks[PERK_DUAL_WIELD] = true;
  EXPECT_TRUE(p.can_dual_wield(item(STAFF)));
}

// Slots are searched from 0 upwards. The ring in slot 0 and the empty slots are passed over, and
// the bow in slot 5 comes before the sword in slot 6. With nothing bound the result equals 0.
TEST_F(PlayerRecord, FirstUsableItemBind) {
  Player p = fresh_player();
  EXPECT_TRUE(p.get_first_usable_item_bind() == 0);
  p.item_binds[0] = item(GOLD_RING);
  p.item_binds[5] = item(LONG_BOW);
  p.item_binds[6] = item(SHORT_SWORD);
  EXPECT_TRUE(p.get_first_usable_item_bind() == item(LONG_BOW));
}

TEST_F(PlayerRecord, MagicPropertiesOfEquipment) {
  Player p = fresh_player();
  EXPECT_FALSE(p.check_mag_prop(MP_STR_BONUS));
  p.belt = make_code(BELT, 0, MP_STR_BONUS, 4);
  p.ring1 = make_code(GOLD_RING, 0, MP_STR_BONUS, 2);
  EXPECT_TRUE(p.check_mag_prop(MP_STR_BONUS));
  EXPECT_EQ(6, p.get_magic_modifier(MP_STR_BONUS));
  // The belt's 4 and the ring's 2 add up to 6 before the curse; afterwards the ring is subtracted,
  // 4 - 2 = 2.
  set_as_cursed(p.ring1);  // a cursed item works against its wearer
  EXPECT_EQ(2, p.get_magic_modifier(MP_STR_BONUS));
  EXPECT_EQ(0, p.get_magic_modifier(MP_DEX_BONUS));
}

}  // namespace

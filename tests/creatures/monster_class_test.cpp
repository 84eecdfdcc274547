// The monster's own answers: statuses and the items that protect against them, derived
// values, bosses and levels, pets, routes, inventory and damage bookkeeping.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "monster_fixture.h"

namespace {

// A ring whose magic property protects against one status.
Item protecting_ring(int hn) {
  // The property gives the kind of magic and the modifier carries the status number, so a ring
  // made with HN_POISONED guards against poison and nothing else.
  Item ring(0x1f3);
  ring.setMP(MP_HEALTH_STATUS);
  ring.setModifier(hn);
  return ring;
}

// An item of bone, which strengthens a monster's body.
Item bone(int base) {
  Item item(base);
  item.setMaterial(MAT_BONE);
  return item;
}

TEST(MonsterRecord, StartsWithTheDefaultsOfAFreshCreature) {
  Monster m;
  EXPECT_EQ(500, m.hunger);
  EXPECT_EQ(1, m.lvl);
  EXPECT_EQ(-1, m.target_id);
  EXPECT_EQ(-1, m.time_alive);
  EXPECT_EQ(-1, m.owner_id);
  EXPECT_EQ(-1, m.follow_id);
  EXPECT_EQ(-1, m.wander_radius);
  EXPECT_EQ(-1, m.possessor_id);
  EXPECT_EQ(PS_GUARDING, m.pet_state);
  EXPECT_EQ(1, m.leash);
  EXPECT_EQ(Item(0x100), m.merch_currency);
  EXPECT_TRUE(m.tamable && m.hide_boss_name && m.use_threat_targeting);
  EXPECT_FALSE(m.boss || m.named || m.pet || m.busy || m.container);
  EXPECT_EQ(nullptr, m.inventory);
  EXPECT_EQ(MA_NOTHING, m.action);
  EXPECT_EQ(MON_MONSTER, m.typ);
}

// Each row wears the same ring in one slot of a monster whose stored poison value is 7. A
// protected monster reads -1 instead, while a cursed ring, or one held as weapon or shield, lets
// the stored 7 through.
TEST(MonsterRecord, UncursedJewelleryProtectsAgainstItsStatus) {
  struct Case {
    const char* label;
    Item Sentient::*slot;
    bool cursed;
    int expected;
  } cases[] = {
      {"ring", &Sentient::ring1, false, -1},   {"second ring", &Sentient::ring2, false, -1},
      {"amulet", &Sentient::amulet, false, -1}, {"belt", &Sentient::belt, false, -1},
      {"first sigil", &Sentient::sigil1, false, -1}, {"second sigil", &Sentient::sigil2, false, -1},
      {"third sigil", &Sentient::sigil3, false, -1},  {"cursed ring", &Sentient::ring1, true, 7},
      {"weapon", &Sentient::weapon, false, 7},  {"shield", &Sentient::shield, false, 7},
  };
  for (const Case& c : cases) {
    Monster m;
    m.set_health(HN_POISONED, 7);
    Item ring = protecting_ring(HN_POISONED);
    if (c.cursed) set_as_cursed(ring);
    m.*c.slot = ring;
    EXPECT_EQ(c.expected, m.get_health(HN_POISONED)) << c.label;
    EXPECT_EQ(0, m.get_health(HN_BLIND)) << c.label << ": protects against its own status only";
  }
}

// active_health lists the numbers of the statuses in force: set_health enters a number along with
// a positive value and takes it out again with 0.
TEST(MonsterRecord, SetHealthTracksActiveStatusesAndConfusionDropsTheTarget) {
  Monster m;
  m.set_health(HN_BLIND, 5);
  m.set_health(HN_HELD, 2);
  EXPECT_EQ((std::set<int>{HN_BLIND, HN_HELD}), m.active_health);
  m.set_health(HN_BLIND, 0);
  EXPECT_EQ((std::set<int>{HN_HELD}), m.active_health);
  // Confusion, set or cleared, makes the monster forget whom it was after.
  for (int value : {3, 0}) {
    // Both passes must start with an action, a target and a threat, since the pass with 3 wipes
    // them; otherwise the pass with 0 would succeed without testing anything.
    m.action = MA_ATTACK;
    m.target_id = 140;
    m.map_threat("Bob", 20);
    m.set_health(HN_CONFUSED, value);
    EXPECT_EQ(MA_NOTHING, m.action) << value;
    EXPECT_EQ(-1, m.target_id) << value;
    EXPECT_TRUE(m.threat_map.empty()) << value;
  }
  m.set_health(HN_BLIND, 4);
  m.reset_health();
  EXPECT_TRUE(m.active_health.empty());
  EXPECT_EQ(0, m.get_health(HN_BLIND));
  // The base rules still hold: an undead monster is never poisoned.
  m.undead_flag = true;
  m.set_health(HN_POISONED, 9);
  EXPECT_EQ(0, m.get_health(HN_POISONED));
  m.set_health(-1, 4);
  m.set_health(MAXHEALTHNUMS, 4);
  EXPECT_FALSE(m.active_health.count(-1) || m.active_health.count(MAXHEALTHNUMS));
}

// The statuses pile up on one monster, so every later figure includes the effects set before it
// and the order of the steps matters.
TEST(MonsterRecord, StatusesChangeTheDerivedValues) {
  Monster m;
  m.thaco = 11;
  m.dmg_dice = 3;
  m.dmg_sides = 8;
  m.magic_resistance = 100;
  m.base_ac = 8;
  m.hp_max = 10;
  EXPECT_EQ(11, m.get_thaco());
  EXPECT_EQ(3, m.get_dmg_dice());
  EXPECT_EQ(100, m.get_magic_resistance());
  EXPECT_FLOAT_EQ(8.0f, m.get_ac());
  m.set_health(HN_HEALTH, 1);
  EXPECT_EQ(11, m.get_hp_max()) << "10 * 1.1";
  m.set_health(HN_CLEAVED, 1);
  EXPECT_EQ(5, m.get_thaco());
  EXPECT_EQ(50, m.get_magic_resistance());
  EXPECT_FLOAT_EQ(4.0f, m.get_ac());
  m.set_health(HN_MR_CLEAVED, 1);
  // Resistance is cut in whole numbers at each step: 100 to 50 to 25, then 25 * 3 = 75 and 75 / 4
  // = 18. The second halving touches resistance alone; get_ac takes just the 0.75 of the disease.
  m.set_health(HN_DISEASED, 1);
  EXPECT_EQ(18, m.get_magic_resistance()) << "100 / 2 / 2 * 3 / 4";
  EXPECT_FLOAT_EQ(3.0f, m.get_ac()) << "8 * 0.5 * 0.75";
  // A hex brings dice, sides and thaco to 1, and get_ac works from 12 in place of 8. The cleave
  // still applies afterwards, so 1 / 2 leaves a thaco of 0.
  m.set_health(HN_HEXED, 1);
  EXPECT_EQ(1, m.get_dmg_dice());
  EXPECT_EQ(1, m.get_dmg_sides());
  EXPECT_EQ(0, m.get_thaco()) << "1, halved while cleaved";
  EXPECT_FLOAT_EQ(4.5f, m.get_ac()) << "12 * 0.5 * 0.75";
}

TEST(MonsterRecord, EquipmentAddsToTheDerivedValues) {
  Monster m;
  m.hp_max = 1000;
  m.thaco = 10;
  m.intel = 12.7f;
  Item sharp(0x1f3);
  sharp.setMP(MP_WEAPON_BONUS);
  sharp.setModifier(3);
  m.weapon = sharp;
  Item clever(0x1f4);
  clever.setMP(MP_INT_BONUS);
  clever.setModifier(4);
  m.shield = clever;
  EXPECT_EQ(13, m.get_thaco());
  EXPECT_EQ(16, m.get_intel()) << "12 truncated, plus 4";
  Item healthy(0x1f5);
  healthy.setMP(3);
  healthy.setModifier(5);
  m.sigil1 = healthy;
  EXPECT_EQ(1020, m.get_hp_max()) << "4 per point of the health bonus";
  // Bone jewellery: one piece 5%, two pieces 1 + 0.1 * (1 - 0.055).
  m.sigil1 = Item();
  m.ring1 = bone(0x1f6);
  EXPECT_EQ(1050, m.get_hp_max());
  // The second piece adds less than the first: 1 + 0.1 * 0.945 = 1.0945, so 1000 becomes 1094.5
  // and is cut to 1094.
  m.belt = bone(0x1f7);
  EXPECT_EQ(1094, m.get_hp_max());
  m.weapon = bone(0x1f8);
  EXPECT_EQ(1094, m.get_hp_max()) << "a bone weapon does not count";
}

TEST(MonsterRecord, AlignmentFollowsTheCharmer) {
  MonsterGlobals restore;
  Monster m;
  m.align = ALIGN_EVIL;
  m.charmer_align = ALIGN_GOOD;
  EXPECT_EQ(ALIGN_EVIL, m.get_align());
  EXPECT_EQ(ALIGN_EVIL, m.get_align_towards(nullptr));
  m.set_health(HN_CHARMED, 10);
  EXPECT_EQ(ALIGN_GOOD, m.get_align());
  EXPECT_EQ(ALIGN_GOOD, m.get_align_towards(nullptr));
  // A custom alignment asks the scripts about each player; a failed call means peace.
  m.set_health(HN_CHARMED, 0);
  m.align = ALIGN_CUSTOM;
  EXPECT_EQ(ALIGN_GOOD, m.get_align_towards(nullptr));
  static Monster* asked;
  asked = nullptr;
  creature_scripts.monster_will_attack = [](Monster* who, Player*) {
    asked = who;
    return 1;
  };
  // The script's 1 means attack and turns into ALIGN_EVIL; get_align, which has no player to ask
  // about, goes on reporting ALIGN_CUSTOM.
  EXPECT_EQ(ALIGN_EVIL, m.get_align_towards(nullptr));
  EXPECT_EQ(&m, asked);
  EXPECT_EQ(ALIGN_CUSTOM, m.get_align());
}

TEST(MonsterRecord, MakingABoss) {
  MonsterGlobals restore;
  server_config.set("boss_xp_multiplier", "3");
  static std::string boss_name;
  boss_name = "Grimjaw";
  creature_scripts.get_boss_name = [](Monster*) { return boss_name; };
  struct Case {
    int magic_resistance;
    int expected;
  } cases[] = {{9000, 9998}, {6665, 9997}, {10000, 15000}, {9999, 14998}, {30000, 32767}, {-30000, -32768}};
  for (const Case& c : cases) {
    Monster m;
    m.hp = 40;
    m.mana = 20;
    m.dmg_dice = 2;
    m.intel = 8.0f;
    m.thaco = 5;
    m.base_ac = 3;
    m.xp_kill = 100;
    m.magic_resistance = static_cast<short>(c.magic_resistance);
    EXPECT_EQ(0, m.mk_boss());
    EXPECT_EQ(c.expected, m.magic_resistance) << c.magic_resistance;
    EXPECT_TRUE(m.boss);
    EXPECT_EQ(80, m.hp);
    EXPECT_EQ(80, m.hp_max);
    EXPECT_EQ(40, m.mana_max);
    EXPECT_EQ(40, m.mana);
    EXPECT_EQ(3, m.dmg_dice);
    EXPECT_FLOAT_EQ(10.0f, m.intel);
    EXPECT_EQ(7, m.thaco);
    EXPECT_EQ(5, m.base_ac);
    EXPECT_EQ(300, m.xp_kill);
    EXPECT_EQ("Grimjaw", m.name);
    EXPECT_TRUE(m.named);
  }
  // An elder keeps the plain look; a huge creature stays within the number range.
  boss_name = "Elder bear";
  server_config.set("boss_xp_multiplier", "0");
  Monster elder;
  // INT_MAX / 2 + 5 is 1073741828; twice that is 9 above INT_MAX, so the doubling has to stop at
  // the top and not overflow.
  elder.hp = INT_MAX / 2 + 5;
  elder.xp_kill = 100;
  elder.mk_boss();
  EXPECT_EQ("Elder bear", elder.name);
  EXPECT_FALSE(elder.named);
  EXPECT_EQ(INT_MAX, elder.hp);
  EXPECT_EQ(100, elder.xp_kill);
  // A boss that learns its species takes the name the scripts give.
  boss_name = "Old Tusk";
  elder.set_species_name("boar");
  EXPECT_EQ("boar", elder.species_name);
  EXPECT_EQ("Old Tusk", elder.name);
  Monster plain;
  plain.name = "boar";
  plain.set_species_name("sow");
  EXPECT_EQ("boar", plain.name);
  // A script that names no boss, or fails, leaves the creature its own name.
  boss_name = "";
  Monster dummy;
  dummy.name = "straw dummy";
  dummy.mk_boss();
  EXPECT_EQ("straw dummy", dummy.name);
  EXPECT_TRUE(dummy.boss);
  dummy.set_species_name("scarecrow");
  EXPECT_EQ("straw dummy", dummy.name);
}

// Each maximum becomes the larger of 2% more, cut to a whole number, and one more, and is then
// held to its limit: 50 gives 51 both ways, and mana of 31999 would give 32638 but stops at 32000.
// INT_MAX stays put, as even adding one would overflow.
TEST(MonsterRecord, LevelUpRaisesBothMaximaByTwoPercentAndAtLeastOne) {
  struct Case {
    int hp_max, mana_max, hp_after, mana_after;
  } cases[] = {
      {10, 0, 11, 1},          // 10.2 truncates to 10, then one more
      {100, 50, 102, 51},
      {1000, 31999, 1020, 32000},  // mana stops at 32000
      {1000, 32000, 1020, 32000},
      {INT_MAX, 10, INT_MAX, 11},
  };
  for (const Case& c : cases) {
    Monster m;
    m.hp_max = c.hp_max;
    m.mana_max = static_cast<short>(c.mana_max);
    m.hp = 1;
    m.mana = 0;
    m.level_up();
    EXPECT_EQ(c.hp_after, m.hp_max) << c.hp_max;
    EXPECT_EQ(c.mana_after, m.mana_max) << c.mana_max;
    EXPECT_EQ(m.hp_max, m.hp);
    EXPECT_EQ(m.mana_max, m.mana);
  }
  Monster m;
  m.set_mana_max(40000);
  EXPECT_EQ(32000, m.mana_max);
  EXPECT_EQ(32000, m.mana);
  m.set_mana_max(-40000);
  EXPECT_EQ(-32000, m.mana_max);
  m.set_hp_max(50);
  EXPECT_EQ(50, m.hp);
  EXPECT_EQ(50, m.hp_max);
}

// An organic pet loses one point and stops at 0, while the inorganic one at 2 goes up to 10. An h
// anywhere in pet_flags sets a floor of 4 after the loss: 4 drops to 3 and is lifted back, 2 ends
// at 4, and 9 becomes a plain 8.
TEST(MonsterRecord, PetsLoyalty) {
  struct Case {
    bool organic;
    const char* flags;
    int before, after;
  } cases[] = {
      {true, "", 5, 4}, {true, "", 0, 0}, {false, "", 2, 10}, {true, "h", 4, 4}, {true, "xh", 2, 4}, {true, "h", 9, 8},
  };
  for (const Case& c : cases) {
    Monster m;
    m.organic_flag = c.organic;
    m.pet_flags = c.flags;
    m.loyalty = c.before;
    m.decrease_loyalty();
    EXPECT_EQ(c.after, m.loyalty) << c.organic << " '" << c.flags << "' " << c.before;
  }
  Monster pet;
  pet.pet = true;
  pet.owner_id = 2;
  pet.loyalty = 8;
  pet.hunger = 1000;
  // Release is not a return to a fresh creature's defaults: owner_id and hunger go back to -1 and
  // 500, but time_alive becomes 30 and wander_radius 0, where a new monster has -1 in both.
  pet.unset_pet();
  EXPECT_FALSE(pet.pet);
  EXPECT_EQ(-1, pet.owner_id);
  EXPECT_EQ(0, pet.loyalty);
  EXPECT_EQ(500, pet.hunger);
  EXPECT_EQ(30, pet.time_alive);
  EXPECT_EQ(0, pet.wander_radius);
}

// get_next_waypoint keeps giving the same point until the monster stands on it, and then steps on,
// from the last point back to the first. Asking is therefore what moves the route along.
TEST(MonsterRecord, RouteIsWalkedInOrderAndStartsAgain) {
  Monster m;
  m.mov_to(3, 4);
  EXPECT_EQ((Point{3, 4}), m.get_next_waypoint()) << "no route: its own square";
  m.add_waypoint(1, 1);
  m.add_waypoint(5, 5);
  EXPECT_EQ((Point{1, 1}), m.get_next_waypoint());
  EXPECT_EQ((Point{1, 1}), m.get_next_waypoint()) << "not there yet";
  m.mov_to(1, 1);
  EXPECT_EQ((Point{5, 5}), m.get_next_waypoint());
  m.mov_to(5, 5);
  EXPECT_EQ((Point{1, 1}), m.get_next_waypoint());
  // Emptying keeps the position; it is brought back into range with the next route.
  m.waypoint_index = 1;
  m.clear_waypoints();
  EXPECT_FALSE(m.has_waypoints());
  m.add_waypoint(9, 9);
  EXPECT_EQ((Point{9, 9}), m.get_next_waypoint());
  EXPECT_EQ(0, m.waypoint_index);
}

TEST(MonsterRecord, Inventory) {
  Monster m;
  // A new monster has a null inventory, so both calls must give an answer before give_item has
  // made one; a default Item stands for nothing to take.
  EXPECT_EQ(Item(), m.delete_first_item());
  EXPECT_EQ(0, m.count_items());
  m.give_item(Item(0x1f3), 2, 0);
  m.give_item(Item(0x1f3), 3, 0);
  m.give_item(Item(0x811), 1, 0);
  m.give_item(Item(0x811), 1, 0);
  EXPECT_EQ(3, m.count_items()) << "0x811 never stacks";
  EXPECT_EQ(5, m.inventory->get_qty(Item(0x1f3)));
  // Takes the whole entry, not one piece: all five 0x1f3 go at once, which is why the count falls
  // from 3 to 2 and the quantity to 0.
  EXPECT_EQ(Item(0x1f3), m.delete_first_item());
  EXPECT_EQ(2, m.count_items());
  EXPECT_EQ(0, m.inventory->get_qty(Item(0x1f3)));
  EXPECT_EQ(Item(0x811), m.delete_first_item());
  EXPECT_EQ(Item(0x811), m.delete_first_item());
  EXPECT_EQ(Item(), m.delete_first_item());
}

TEST(MonsterRecord, DamageAndThreatPerAttacker) {
  Monster m;
  m.map_damage("Bob", 10);
  m.map_damage("Ann", 4);
  m.map_damage("Bob", 5);
  EXPECT_EQ(19, m.total_damage);
  EXPECT_EQ(15, m.damage_map["Bob"]);
  EXPECT_EQ(4, m.damage_map["Ann"]);
  m.map_damage("Bob", INT_MAX);
  EXPECT_EQ(INT_MAX, m.total_damage) << "totals stop at the top of the range";
  m.clear_damage();
  EXPECT_EQ(0, m.total_damage);
  EXPECT_TRUE(m.damage_map.empty());
  m.map_threat("Ann", 7);
  m.map_threat("Ann", 7);
  EXPECT_EQ(14, m.threat_map["Ann"]);
}

TEST(MonsterRecord, RecentSquares) {
  MonsterGlobals restore;
  game_time = 100;
  RecentSquares r;
  r.add(1, 1);
  r.add(1, 1);
  EXPECT_EQ(1, r.size()) << "a square is listed once";
  game_time = 103;
  r.add(2, 2);
  game_time = 105;
  // The squares are 5 and 2 old here and both stay; at 108 they are 8 and 5 old and both go. An
  // age of 5 is thus enough to expire, but a younger square keeps the older ones listed.
  r.expire();
  EXPECT_EQ(2, r.size()) << "the newest is young, so the old one behind it stays";
  game_time = 108;
  r.expire();
  EXPECT_TRUE(r.empty());
  Monster m;
  m.recent_squares.add(1, 1);
  m.recent_squares.add(2, 2);
  m.recent_squares.add(3, 3);
  // delete_path drops both ends of the list, so of three squares the middle one is left.
  m.delete_path();
  EXPECT_FALSE(m.has_visited(1, 1));
  EXPECT_TRUE(m.has_visited(2, 2));
  EXPECT_FALSE(m.has_visited(3, 3));
  m.clear_path();
  m.delete_path();
  EXPECT_FALSE(m.has_visited(2, 2));
}

using MonsterSpells = MonsterTest;

TEST_F(MonsterSpells, FilledFromTheBaseRecord) {
  Monster m;
  ASSERT_EQ(0, monsters.copy_from_base(0x212, &m));
  EXPECT_EQ(0x212, m.code);
  EXPECT_EQ("bone knight", m.name);
  EXPECT_EQ(60, m.hp);
  EXPECT_EQ(60, m.hp_max);
  EXPECT_EQ(4, m.base_ac);
  EXPECT_EQ(8, m.sight);
  EXPECT_EQ(9, m.thaco);
  EXPECT_EQ(700, m.speed);
  EXPECT_EQ(0xffu, m.treasure);
  EXPECT_FLOAT_EQ(0.9f, m.morale) << "1 - 2/20";
  EXPECT_EQ(2, m.dmg_dice);
  EXPECT_EQ(6, m.dmg_sides);
  EXPECT_EQ(9000, m.magic_resistance);
  EXPECT_FLOAT_EQ(40.0f, m.intel);
  EXPECT_EQ(120, m.xp_kill);
  EXPECT_EQ(1, m.range);
  EXPECT_TRUE(m.undead_flag && m.never_retreat && m.undead());
  EXPECT_FALSE(m.is_organic() || m.is_flying());
  EXPECT_EQ(20, m.get_resistance(MT_FIRE));
  EXPECT_EQ(-10, m.get_resistance(MT_LIGHTNING));
  EXPECT_EQ(30, m.get_resistance(MT_COLD));
  EXPECT_EQ((std::vector<int>{1, 2}), m.known_spells);
  EXPECT_EQ(40, m.mana) << "a monster that knows spells has its intelligence as mana";
  EXPECT_EQ(40, m.mana_max);
  EXPECT_TRUE(m.magic_using() && m.has_custom_spells());
  // A monster without spells has no mana; the spells of its last kind are forgotten.
  ASSERT_EQ(0, monsters.copy_from_base(0x3205, &m));
  // 0x3205 is base code 0x205 with 0x3000 on top: the lookup ignores the upper bits, but the
  // monster's code keeps them.
  EXPECT_EQ(0x3205, m.code) << "the variant bits stay";
  EXPECT_TRUE(m.known_spells.empty());
  EXPECT_EQ(0, m.mana_max);
  EXPECT_FALSE(m.magic_using());
  // An invalid code changes nothing.
  EXPECT_EQ(1, monsters.copy_from_base(0x150, &m));
  EXPECT_EQ(1, monsters.copy_from_base(0x220, &m));
  EXPECT_EQ(0x3205, m.code);
  EXPECT_EQ(1, monsters.copy_from_base(0x205, nullptr));
}

// The names are split at colons, unknown ones dropped and the order kept, so known_spells is 2, 1.
// get_rand_spell turns these numbers back into names for the script, and the script's answer into
// a number again.
TEST_F(MonsterSpells, TheScriptsChooseTheSpell) {
  Monster m;
  m.id = 140;
  m.target_id = 3;
  m.set_spells_from_string("harm:nosuch:zap:");
  EXPECT_EQ((std::vector<int>{2, 1}), m.known_spells);
  EXPECT_EQ(-1, m.get_rand_spell()) << "no script answers";
  static std::vector<std::string> offered;
  static std::string answer;
  offered.clear();
  answer = "zap";
  creature_scripts.mob_select_spell = [](int who, int target, const std::vector<std::string>& names) {
    EXPECT_EQ(140, who);
    EXPECT_EQ(3, target);
    offered = names;
    return answer;
  };
  EXPECT_EQ(1, m.get_rand_spell());
  EXPECT_EQ((std::vector<std::string>{"harm", "zap"}), offered);
  // A name that was not offered counts as no spell, so a script cannot pick one that the monster
  // does not know.
  answer = "fireball";
  EXPECT_EQ(-1, m.get_rand_spell());
}

}  // namespace

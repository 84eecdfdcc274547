// A player's statistics, maxima, sight, capacity, armour weight and delays: one table of
// cases, each a fresh warrior (human, all stats 25 unless the case says otherwise) with
// the inputs that matter set, and the value worked out by hand from the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/creatures/creature_fixture.h"

namespace {

using PlayerStats = CreatureWorld;

// The supermaterial is set after make_code and the other three arguments stay 0, so it is the only
// thing a case adds to the plain base item.
Item with_supermat(int base, int smat) {
  Item it = make_code(base, 0, 0, 0);
  it.setSuperMat(smat);
  return it;
}

// One row of a table. The rows are brace-initialised by position, so the field order matters, and
// tolerance stands last with a default so that nearly every row can leave it out.
struct StatCase {
  const char* what;
  // Runs before value and may change globals as well as the player: STAT_VALUE, PLAYER_LEVELS and
  // common_config are all set from here. Later rows count on those being back at their defaults,
  // as "plate mail, no multiple" does right after a row that sets the multiple.
  std::function<void(Player&)> setup;
  // Returns double so that getters of int, float and bool can share one table.
  std::function<double(Player&)> value;
  // Written after truncation where the getter yields a whole number: 25 / 2.8 + 10 is 18.93, so
  // the row says 18.
  double expected;
  // Delays truncate a product of reals: a hand-worked 2100 may come out as 2099.
  double tolerance = 1e-4;
};

// Each case is a fresh human warrior with all stats 25.
void run_cases(const std::vector<StatCase>& cases) {
  // EXPECT_NEAR does not stop the test, so one wrong row still lets the others run, and the
  // streamed name tells which row failed.
  for (const StatCase& c : cases)
    CreatureWorld::on_fresh_player(c.setup, [&](Player& p) { EXPECT_NEAR(c.expected, c.value(p), c.tolerance) << c.what; });
}

// Readers used by many rows, kept outside the tables. Their results convert to double through
// StatCase::value, and with the default tolerance a whole number has to match exactly.
auto str = [](Player& p) { return p.get_unscaled_str(); };
auto str_bonus = [](Player& p) { return p.get_str_bonus(); };
auto hp_max = [](Player& p) { return p.get_hp_max(); };
auto mana_max = [](Player& p) { return p.get_mana_max(); };
auto mr = [](Player& p) { return p.get_magic_resistance(); };
auto sight = [](Player& p) { return p.get_sight(); };

// Hunger takes up to half of a stat: 40 gives 30 at -50 and 20 at -100, and -3000 takes no more
// than -100 does. Disease halves what is left, 20 to 10. The werewolf's 75 is the sum of the three
// stats, and 75 x 0.45 = 33.75 is cut to 33. The orc's factors are 1.2 for strength (40 to 48) and
// 0.8 for intelligence (40 to 32). The scale is applied before the cut too: 31 x 1.5 = 46.5 gives
// 46.
TEST_F(PlayerStats, Statistics) {
  run_cases({
      {"fed", [](Player& p) { p.str = 40; }, str, 40},
      {"starving halves", [](Player& p) { p.str = 40, p.hunger = -100; }, str, 20},
      {"far past starving", [](Player& p) { p.str = 40, p.hunger = -3000; }, str, 20},
      {"hungry", [](Player& p) { p.str = 40, p.hunger = -50; }, str, 30},
      {"diseased and starving", [](Player& p) { p.str = 40, p.hunger = -100, p.health[HN_DISEASED] = 5; }, str, 10},
      {"dexterity starves too", [](Player& p) { p.dex = 40, p.hunger = -100; },
       [](Player& p) { return p.get_unscaled_dex(); }, 20},
      {"werewolf strength", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1; }, str, 33},  // 75 x 0.45
      {"temporary bonus", [](Player& p) { p.str_bonus = 3; }, str, 28},
      {"buff", [](Player& p) { p.set_buff(B_MIGHT, 5); }, str_bonus, 5},
      {"item property", [](Player& p) { p.belt = make_code(BELT, 0, MP_STR_BONUS, 4); }, str_bonus, 4},
      {"orc strength", [](Player& p) { p.str = 40, p.race = RACE_ORC; }, str, 48},
      {"orc intelligence", [](Player& p) { p.intel = 40, p.race = RACE_ORC; },
       [](Player& p) { return p.get_unscaled_intel(); }, 32},
      {"two strength items, not the weapon",
       [](Player& p) {
         // The hat and the ring make up the 10 between them. The long sword carries the same
         // supermaterial as the ring, so a sum that took in the weapon slot would come out higher.
         p.hat = with_supermat(LEATHER_CAP, SMAT_VigS);
         p.ring1 = with_supermat(GOLD_RING, SMAT_MRS);
         p.weapon = with_supermat(LONG_SWORD, SMAT_MRS);
       },
       str_bonus, 10},
      {"a weapon in the shield hand does not count",
       [](Player& p) { p.shield = with_supermat(SHORT_SWORD, SMAT_NVS); }, str_bonus, 0},
      {"a shield does", [](Player& p) { p.shield = with_supermat(ROUND_SHIELD, SMAT_NVS); }, str_bonus, 5},
      {"dexterity items", [](Player& p) { p.sigil2 = with_supermat(SIGIL, SMAT_VigD); },
       [](Player& p) { return p.get_dex_bonus(); }, 5},
      {"stat scale 1.5 of 31", [](Player& p) { p.str = 31, STAT_VALUE = 1.5f; }, [](Player& p) { return p.get_str(); },
       46},
  });
}

TEST_F(PlayerStats, HitPointsAndMana) {
  run_cases({
      {"stats 25, no levels", [](Player&) {}, hp_max, 18},  // 25 / 2.8 + 10
      {"levels: strength 28, level 10", [](Player& p) { PLAYER_LEVELS = true, p.str = 28, p.lvl = 10; }, hp_max, 45},
      {"levels with two bone pieces",
       [](Player& p) {
         // Level and strength are those of the row above, so the step from 45 to 49 comes from the
         // two bone pieces alone: 45 x 1.0945 = 49.25, cut to 49.
         PLAYER_LEVELS = true, p.str = 28, p.lvl = 10;
         p.hat = item(LEATHER_CAP, MAT_BONE);
         p.belt = item(BELT, MAT_BONE);
       },
       hp_max, 49},  // 45 x 1.0945
      {"bone weapon in the shield hand counts not", [](Player& p) { p.shield = item(SHORT_SWORD, MAT_BONE); }, hp_max,
       18},
      {"bone with necromancy 100",
       [](Player& p) { p.hat = item(LEATHER_CAP, MAT_BONE), p.set_skill(SK_NECROMANCY, 100); }, hp_max, 19},  // 18 x 1.1
      // The race moves the stats too: strength 30, dexterity 23, intelligence 20, so
      // (10.71 - 0.83 + 10) x 1.2.
      {"orc", [](Player& p) { p.race = RACE_ORC; }, hp_max, 23},
      {"vigour buff, health status and bonuses",
       [](Player& p) {
         // The sum is 18 + 2 + 1 + 5 + 2 = 28. Both shares are taken from the bare 18: a tenth of
         // the buffed 20 would be 2 for the status and make the total 29.
         p.set_buff(B_VIGOUR, 5);         // +2 (10 % of 18, rounded)
         p.health[HN_HEALTH] = 3;         // +1 (18 / 10)
         p.permanent_hp_bonus = 5;
         p.health_bonus = 2;
       },
       hp_max, 28},
      {"never below 1", [](Player& p) { p.str = -100; }, hp_max, 1},
      {"mana: intelligence", [](Player&) {}, mana_max, 25},
      {"mana: buff and status", [](Player& p) { p.set_buff(B_BRAIN, 5), p.health[HN_MANA] = 1; }, mana_max, 37},
      {"mana: bonuses", [](Player& p) { p.permanent_mana_bonus = 3, p.mana_bonus = 4; }, mana_max, 32},
      {"mana: no-mana perk", [](Player& p) { p.perks[PERK_NO_MANA] = true; }, mana_max, 0},
      {"mana: capped", [](Player& p) { p.intel = 40000, p.set_buff(B_BRAIN, 5); }, mana_max, 32767},
      {"energy", [](Player&) {}, [](Player& p) { return p.get_energy_max(); }, 100},
  });
}

// The curve is a stat to the power 0.95, plus 1. Intelligence is held at 1 or more before the
// power is taken, so -50 gives 1 + 1 = 2. In werewolf form the strength of the form takes the
// place of intelligence: (100 + 25 + 25) x 0.45 = 67.5, used as 67.
TEST_F(PlayerStats, MagicResistance) {
  // About 22.28, kept with its fraction. The rows add or multiply first and truncate last, in the
  // same order as the rule they check: cleaved is 22.28 x 0.5 = 11.14, so 11.
  const double base = std::pow(25.0, 0.95) + 1;  // intelligence 25, level 1
  run_cases({
      {"intelligence 25", [](Player&) {}, mr, std::trunc(base)},
      {"strength and dexterity past 250", [](Player& p) { p.str = 150, p.dex = 150; }, mr, std::trunc(base + 16)},
      {"werewolf: strength", [](Player& p) { p.str = 100, p.health[HN_WEREWOLF_FORM] = 1; }, mr,
       std::trunc(std::pow(67.0, 0.95) + 1)},  // strength in the form: 150 x 0.45
      {"polymorph form ignored, its resistance added",
       [](Player& p) {
         // A factor of 2 would raise intelligence to 2 x 75 = 150 if the form were used. The
         // expected value still starts from intelligence 25 and only gains the form's 10: 32.28,
         // cut to 32.
         p.health[HN_POLYMORPHED] = 1;
         p.poly_intel_factor = 2;
         p.poly_magic_resistance = 10;
       },
       mr, std::trunc(base + 10)},
      {"orc: intelligence 20, half the resistance", [](Player& p) { p.race = RACE_ORC; }, mr,
       std::trunc((std::pow(20.0, 0.95) + 1) * 0.5)},
      {"rage perk", [](Player& p) { p.perks[PERK_RAGE_TO_MR] = true, p.rage = 30; }, mr, std::trunc(base + 30)},
      {"buff", [](Player& p) { p.set_buff(B_MIND_SHIELD, 5); }, mr, std::trunc(base + 10)},
      {"cleaved", [](Player& p) { p.health[HN_MR_CLEAVED] = 1; }, mr, std::trunc(base * 0.5)},
      {"intelligence below 1 counts 1", [](Player& p) { p.intel = -50; }, mr, 2},
  });
}

// Magic resistance is worked out without the form's factors, but the call has to leave them on the
// player as they were, or the stats read after it would no longer be those of the form.
TEST_F(PlayerStats, PolymorphFactorsSurviveMagicResistance) {
  Player p = fresh_player();
  p.health[HN_POLYMORPHED] = 1;
  p.poly_str_factor = 0.5f;
  p.poly_intel_factor = 2;
  // The result is dropped on purpose, since only the effect on the player's fields matters here.
  p.get_magic_resistance();
  EXPECT_FLOAT_EQ(0.5f, p.poly_str_factor);
  EXPECT_FLOAT_EQ(2, p.poly_intel_factor);
}

// Werewolf form and death each fix sight at 5 and bypass the sum: with bonus 9 and light 4 the
// werewolf would otherwise reach 14. A gold weapon counts towards light as a gold ring does, 2 + 1
// = 3.
TEST_F(PlayerStats, SightAndLight) {
  run_cases({
      {"base", [](Player&) {}, sight, 1},
      {"werewolf sees 5 whatever his items",
       [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1, p.sight_bonus = 9, p.light = 4; }, sight, 5},
      {"dead sees 5", [](Player& p) { p.hp = 0; }, sight, 5},
      {"bonus, light, gold, night vision and buff",
       [](Player& p) {
         // Everything here adds to the base sight of 1: 1 + 2 + 3 + 1 + 1 + 2 = 10.
         p.sight_bonus = 2;
         p.light = 3;
         p.ring1 = item(GOLD_RING, MAT_GOLD);          // light +1
         p.hat = with_supermat(LEATHER_CAP, SMAT_NV);  // night-vision item +1
         p.set_buff(B_NIGHT_EYE, 5);                   // +2
       },
       sight, 10},
      {"light", [](Player& p) { p.light = 2, p.weapon = item(LONG_SWORD, MAT_GOLD); },
       [](Player& p) { return p.get_light(); }, 3},
      {"vigour items", [](Player& p) { p.boots = with_supermat(CHAIN_BOOTS, SMAT_VigI); },
       [](Player& p) { return p.get_vigour_from_items(); }, 3},
  });
}

// Both carry rows fit scaled strength plus 25 plus the load bonus: 40 + 25 = 65, and 40 x 1.5 + 25
// + 10 = 95. The scale therefore touches strength alone. A load of 65.5 lies just past the 65
// limit, and the same load does not encumber a dead player.
TEST_F(PlayerStats, CarryingAndArmourWeight) {
  // Set ahead of the table so that it holds for its rows. In Delays the rows set it themselves,
  // because one of them needs plate mail without a multiple.
  common_config.set("ready_weight_multiple", "2");
  run_cases({
      {"carry", [](Player& p) { p.str = 40; }, [](Player& p) { return p.get_carry_str(); }, 65},
      {"carry with load bonus and scale", [](Player& p) { p.str = 40, p.load_bonus = 10, STAT_VALUE = 1.5f; },
       [](Player& p) { return p.get_carry_str(); }, 95},
      {"encumbered", [](Player& p) { p.str = 40; }, [](Player& p) { return p.is_encumbered(65.5f); }, 1},
      {"not encumbered when dead", [](Player& p) { p.str = 40, p.hp = 0; },
       [](Player& p) { return p.is_encumbered(65.5f); }, 0},
      {"armour weight by skill",
       [](Player& p) {
         // The skill of 50 takes half off the worn weight: (20 + 0.5) x 0.5 = 10.25.
         p.armour = item(PLATE_MAIL);  // 20, heavy: warriors and knights
         p.hat = item(LEATHER_CAP);    // 0.5, light: everyone
         p.set_skill(SK_LANCES, 50);   // a knight's skill counts for the warrior class
       },
       [](Player& p) { return p.get_armour_weight(); }, 10.25},
      {"strength to ready a weapon",
       [](Player& p) { p.weapon = item(LONG_SWORD), p.shield = item(ROUND_SHIELD); },
       [](Player& p) { return p.get_req_ready_str(item(GREAT_SWORD), SLOT_WEAPON); }, 26},
      {"a sigil slot gives nothing back",
       [](Player& p) { p.weapon = item(LONG_SWORD), p.shield = item(ROUND_SHIELD), p.sigil1 = item(SIGIL); },
       [](Player& p) { return p.get_req_ready_str(item(SIGIL), SLOT_SIGIL1); }, 17.2},
      {"the ammunition slot gives back what it holds",
       [](Player& p) { p.weapon = item(LONG_SWORD), p.shield = item(ROUND_SHIELD), p.ammo = item(ARROW); },
       [](Player& p) { return p.get_req_ready_str(item(ARROW), AMMO_SLOT); }, 17},
  });
}

// Truncation comes last: the walker's 345 x 0.874 = 301.53 reads 301, yet slowed it doubles to
// 603, not 602. Strength 10 carries 10 + 25 = 35, so a load of 100 encumbers and one of 20 does
// not; turn-based play turns these into 3000 and 0. Hiding starts from 3 x 0.7, the 2100 of the
// dungeon master, and stealth 40 takes 1 off the 3.
TEST_F(PlayerStats, Delays) {
  auto delay = [](Player& p) { return p.get_delay(); };
  // True asks for the attack delay instead of the walking one. It is 300 unless the configuration
  // has a weapon_delay_ entry for the weapon's skill.
  auto attack = [](Player& p) { return p.get_delay(true, 0); };
  run_cases({
      {"unencumbered walker in no armour", [](Player&) {}, delay, 301},  // 345 x (1 - 7 x 0.018)
      {"speedy", [](Player& p) { p.health[HN_SPEEDY] = 1; }, delay, 262},
      {"slowed", [](Player& p) { p.health[HN_SLOWED] = 1; }, delay, 603},
      {"plate mail", [](Player& p) { common_config.set("ready_weight_multiple", "2"), p.armour = item(PLATE_MAIL); },
       delay, 530},  // 345 x (1 + 55 / 40 x 0.39)
      {"plate mail, no multiple: no penalty", [](Player& p) { p.armour = item(PLATE_MAIL); }, delay, 345},
      {"plate mail, heavy armour specialist",
       [](Player& p) {
         // The same armour and multiple cost 530 without the perk. With it the delay is the 301 of
         // a walker in no armour, not the 345 of plate mail without a penalty.
         common_config.set("ready_weight_multiple", "2");
         p.armour = item(PLATE_MAIL);
         p.perks[PERK_HEAVY_ARMOUR_SPECIALIST] = true;
       },
       delay, 301},
      {"encumbered", [](Player& p) { p.str = 10; }, [](Player& p) { return p.get_delay(false, 100); }, 1500},
      {"dungeon master", [](Player& p) { p.dm = true; }, delay, 200},
      {"dungeon master hiding", [](Player& p) { p.dm = true, p.health[HN_HIDING] = 1; }, delay, 2100, 1},
      {"hiding with stealth 40", [](Player& p) { p.health[HN_HIDING] = 1, p.set_skill(SK_STEALTH, 40); }, delay,
       1400, 1},  // (3 - 1) x 0.7
      {"hiding orc, slowed", [](Player& p) { p.health[HN_HIDING] = 1, p.race = RACE_ORC, p.health[HN_SLOWED] = 1; },
       delay, 6300, 1},
      {"hexed", [](Player& p) { p.health[HN_HEXED] = 1; }, delay, 750},
      {"piloting", [](Player& p) { p.health[HN_PILOT] = 1; }, delay, 200},
      {"polymorphed", [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_move_delay = 123; }, delay, 123},
      {"werewolf", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1; }, delay, 250},
      {"mounted", [](Player& p) { p.health[HN_MOUNTED] = 1, p.mount_id = 1; }, delay, 150},
      {"attack, no setting", [](Player& p) { p.weapon = item(LONG_SWORD); }, attack, 300},
      {"attack with the skill's setting",
       [](Player& p) { common_config.set("weapon_delay_swords", "400"), p.weapon = item(LONG_SWORD); }, attack, 400},
      {"turn-based, free", [](Player& p) { common_config.set("turn_based", "1"), p.str = 10; },
       [](Player& p) { return p.get_delay(false, 20); }, 0},
      {"turn-based, encumbered", [](Player& p) { common_config.set("turn_based", "1"), p.str = 10; },
       [](Player& p) { return p.get_delay(false, 100); }, 3000},
  });
}

// Copper takes a tenth off, 600 to 540. Werewolf and polymorph forms use a delay of their own, 450
// and the form's 700, and being slowed still doubles it.
TEST_F(PlayerStats, WeaponDelays) {
  auto weapon_delay = [](Player& p) { return p.get_weapon_delay(); };
  run_cases({
      {"long sword", [](Player& p) { p.weapon = item(LONG_SWORD); }, weapon_delay, 600},
      {"copper long sword", [](Player& p) { p.weapon = item(LONG_SWORD, MAT_COPPER); }, weapon_delay, 540},
      {"two swords, the dual-wield skill",
       [](Player& p) {
         // The setting names the skill that earns the dual-wield discount. 1050 x 0.85 = 892.5 is
         // cut to 892.
         common_config.set("dual_wield_skill", "swords");
         p.weapon = item(LONG_SWORD);
         p.shield = item(SHORT_SWORD);
       },
       weapon_delay, 892},  // (600 + 450) x 0.85
      {"two swords, the perk",
       [](Player& p) {
         // No dual_wield_skill is set here, so the discount is the perk's own and smaller: (600 +
         // 450) x 0.9 = 945.
         p.perks[PERK_DUAL_WIELD] = true;
         p.weapon = item(LONG_SWORD);
         p.shield = item(SHORT_SWORD);
       },
       weapon_delay, 945},
      {"two-handed with its buff", [](Player& p) { p.weapon = item(GREAT_SWORD), p.set_buff(B_SWING, 5); }, weapon_delay,
       720},
      {"bare hands", [](Player&) {}, weapon_delay, 450},
      {"piloting", [](Player& p) { p.health[HN_PILOT] = 1; }, weapon_delay, 1000},
      {"werewolf", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1; }, weapon_delay, 450},
      {"werewolf slowed", [](Player& p) { p.health[HN_WEREWOLF_FORM] = 1, p.health[HN_SLOWED] = 1; }, weapon_delay,
       900},
      {"polymorph form", [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_attack_delay = 700; }, weapon_delay,
       700},
      {"polymorph form slowed",
       [](Player& p) { p.health[HN_POLYMORPHED] = 1, p.poly_attack_delay = 700, p.health[HN_SLOWED] = 1; },
       weapon_delay, 1400},
  });
}

// A class is worth its best skill, sub-classes included, and each class family enters the total
// once: 50 from the warrior side plus 20 from magic is 70, where adding up the skills would give
// 100.
TEST_F(PlayerStats, ClassPoints) {
  Player p = fresh_player();
  p.set_skill(SK_SWORDS, 30);
  p.set_skill(SK_LANCES, 50);  // a knight's skill; the knight is a warrior's sub-class
  p.set_skill(SK_MAGIC, 20);
  EXPECT_FLOAT_EQ(50, p.get_highest_skill_in_class(CLS_WARRIOR));
  EXPECT_FLOAT_EQ(50, p.get_highest_skill_in_class(CLS_KNIGHT));
  EXPECT_FLOAT_EQ(50, p.get_total_subclass_points(CLS_WARRIOR));
  // Magic 20 is the mage's own skill and so does not count as sub-class points.
  EXPECT_FLOAT_EQ(0, p.get_total_subclass_points(CLS_MAGE));
  EXPECT_FLOAT_EQ(70, p.get_total_class_points());
  // Swords now overtake lances as the warrior's best, so the total becomes 60 + 20 = 80.
  p.set_skill(SK_SWORDS, 60);
  EXPECT_FLOAT_EQ(80, p.get_total_class_points());
}

// On the client the getters return the reported fields as they stand, while on the server they
// compute. The values are chosen far from the computed ones, 777 against 18, so a mix-up shows.
TEST_F(PlayerStats, ClientUsesReportedValues) {
  Player p = fresh_player();
  p.reported_hp_max = 777;
  p.reported_mana_max = 66;
  p.reported_magic_resistance = 55;
  p.reported_ac = 4.5f;
  p.reported_thaco = 33;
  // A global switch that the getters read at each call; the player itself stays the same.
  program_kind = PROGRAM_CLIENT;
  EXPECT_EQ(777, p.get_hp_max());
  EXPECT_EQ(66, p.get_mana_max());
  EXPECT_EQ(55, p.get_magic_resistance());
  EXPECT_FLOAT_EQ(4.5f, p.get_ac());
  EXPECT_EQ(33, p.get_thaco());
  EXPECT_EQ(25, p.get_str());  // stats are computed alike in both programs
  // Put back before the last check, which shows that the reported 777, still stored, is ignored by
  // the server. The checks above are EXPECT and not ASSERT, so a failure there does not skip this
  // line.
  program_kind = PROGRAM_SERVER;
  EXPECT_EQ(18, p.get_hp_max());
}

}  // namespace

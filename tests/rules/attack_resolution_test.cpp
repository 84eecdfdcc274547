// do_combat's checks in their order and its damage chain, with the random stream fixed and
// blows whose roll does not vary (the fixture's monsters roll ten dice of one side, or the
// attack carries a fixed damage).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "rules/combat.h"
#include "tests/rules/combat_fixture.h"
#include "world/levels/smap.h"

namespace combattest {
namespace {

// Checks the outcome and damage of single blows, mostly through tables whose rows pair a staged
// fight with the numbers it must give. Each row keeps its staging inside a lambda, so it takes
// place when the loop calls it and not when the table is built. The loops call fresh() before each
// row, because rows change shared state: the two players, the level's flags and tiles, the
// inventories and a config switch. The later tests skip do_combat and call get_damage,
// beats_magic_resistance and is_threat_to_player directly, reseeding or repeating where chance
// plays a part.
constexpr int BUFF_CASH4DMG = 900;  // a buff of the effect kind 39 in the test's buff table

// Holds the two players the rows share. Ann has slot 0 and Bea slot 1, on neighbouring squares, so
// player_inventories[0] in the rows is Ann's. Monsters are made by the rows themselves.
class Resolution : public CombatTest {
 protected:
  void SetUp() override {
    // Must run first: it makes the level in map_ that player() joins Ann and Bea to, and the skill
    // table whose tactics entry fresh() resets.
    CombatTest::SetUp();
    ann_ = &player(0, "Ann", 10, 10);
    bea_ = &player(1, "Bea", 11, 10);
    BuffDef cash;
    cash.id = BUFF_CASH4DMG;
    cash.type = 39;
    cash.value = 1;
    // Writing into defs directly does not touch the index, which is why the whole table is then
    // built anew from itself.
    buffs.defs[BUFF_CASH4DMG] = cash;
    buffs = Buffs(buffs);  // rebuilds the index
  }
  // Both players as the table expects them between cases: alive, able to fight each other,
  // bare-handed and without statuses; the level without flags; no monster.
  void fresh() {
    for (Player* p : {ann_, bea_}) {
      p->reset_health();
      p->hp = 100;
      // Together with the switch set to "0" below, this undoes the newbie row, which takes Bea's
      // experience to 0 and turns protection on.
      p->xp = 1000;
      p->pvp = true;
      p->dm = false;
      p->party = -1;
      p->weapon = Item();
      p->clear_buffs();
      p->skills[SK_TACTICS] = 0;
      // Drops what earlier rows handed out: the token that bars Ann from player combat, and the
      // gold that would raise her damage.
      player_inventories[p->id].clear();
    }
    map_->no_pvp = map_->betting_ring = false;
    // The wall rows block this one square, so laying floor here is enough to restore the level.
    map_->set_tile(12, 10, T_FLOOR);
    server_config.set("newbie_protection", "0");
    // Rows never remove the monsters they make, so they are cleared here; the list may hold null
    // entries, which are skipped.
    for (Monster* m : monsters.get_list())
      if (m) monsters.remove(m->id);
  }

  // Set in SetUp from references the fixture returns; the test does not own the players and must
  // not delete them.
  Player* ann_ = nullptr;
  Player* bea_ = nullptr;
};

// In the rows, the third argument of fight is the attack word and the fourth a fixed damage; left
// at 0, the attacker's own blow is rolled. Several rows meet more than one condition at once, and
// the expected code tells which check answers first.
TEST_F(Resolution, ChecksRefuseInTheirOrder) {
  const struct {
    const char* name;
    std::function<Outcome()> run;
    int expected;
  } cases[] = {
      {"no defender", [&] { return fight(ann_, nullptr); }, ATR_NOTHING},
      {"a blow at oneself", [&] { return fight(ann_, ann_); }, ATR_NOTHING},
      {"a spell at oneself", [&] { return fight(ann_, ann_, ATT_MAGIC, 5); }, ATR_HIT},
      {"a defender invisible for ever",
       [&] {
         Monster* m = monster(RAT, 12, 10);
         // A value of -1 marks a status without end, as against the count of 5 given to the staff
         // member further down.
         m->set_health(HN_INVISIBLE, -1);
         return fight(ann_, m);
       },
       ATR_NOTHING},
      {"bare hands on a choking party member",
       [&] {
         ann_->party = bea_->party = 3;
         bea_->set_health(HN_CHOKING, -1);
         return fight(ann_, bea_);
       },
       ATR_HEIMLICH},
      {"a sword on a choking party member",
       [&] {
         ann_->party = bea_->party = 3;
         // The only difference from the row before. The rescue needs empty hands; with a weapon
         // the shared party decides, and the blow is refused as friendly fire.
         ann_->weapon = Item(I_SWORD);
         bea_->set_health(HN_CHOKING, -1);
         return fight(ann_, bea_);
       },
       ATR_FRIENDLY_FIRE},
      {"a merchant, even for staff",
       [&] {
         // Staff status lifts the refusal for the good monster two rows down, but not for a
         // merchant, so the merchant check cannot be folded into the other one.
         ann_->dm = true;
         Monster* m = monster(RAT, 12, 10);
         m->typ = MON_MERCHANT;
         return fight(ann_, m, ATT_NORMAL, 10);
       },
       ATR_GOOD_NPC},
      {"a good monster", [&] { return fight(ann_, monster(WATCH, 12, 10), ATT_NORMAL, 10); }, ATR_GOOD_NPC},
      {"a good monster, for staff",
       [&] {
         ann_->dm = true;
         return fight(ann_, monster(WATCH, 12, 10), ATT_NORMAL, 10);
       },
       ATR_HIT},
      {"a good monster that may be attacked",
       [&] {
         Monster* m = monster(WATCH, 12, 10);
         m->attackable = true;
         return fight(ann_, m, ATT_NORMAL, 10);
       },
       ATR_HIT},
      {"another player on a level without player combat",
       [&] {
         // Both players still have pvp set by fresh(), so the level's flag alone causes the
         // refusal.
         map_->no_pvp = true;
         return fight(ann_, bea_, ATT_NORMAL, 10);
       },
       ATR_NO_PVP},
      {"a player without experience, under newbie protection",
       [&] {
         server_config.set("newbie_protection", "1");
         bea_->xp = 0;
         return fight(ann_, bea_, ATT_NORMAL, 10);
       },
       ATR_NOOB},
      {"a defender who does not fight players",
       [&] {
         bea_->pvp = false;
         return fight(ann_, bea_, ATT_NORMAL, 10);
       },
       ATR_NON_PVP_TARGET},
      {"an attacker barred from player combat",
       [&] {
         // Ann's own pvp flag stays true here; carrying the token is enough, and the code names
         // the attacker and not the target as the cause.
         player_inventories[0].add(make_nopvp_token(), 1);
         return fight(ann_, bea_, ATT_NORMAL, 10);
       },
       ATR_NON_PVP_ATTACKER},
      {"an attacker without hit points",
       [&] {
         // An attacker without hit points gives ATR_MISS, while the dead defender in the next row
         // gives ATR_NOTHING.
         ann_->hp = 0;
         return fight(ann_, monster(RAT, 12, 10), ATT_NORMAL, 10);
       },
       ATR_MISS},
      {"a dead defender", [&] { return fight(ann_, monster(RAT, 12, 10, 0), ATT_NORMAL, 10); }, ATR_NOTHING},
      {"an invisible staff member",
       [&] {
         bea_->dm = true;
         bea_->set_health(HN_INVISIBLE, 5);
         return fight(ann_, bea_, ATT_NORMAL, 10);
       },
       ATR_NOTHING},
      {"a blow at another level",
       [&] {
         Monster* m = monster(RAT, 12, 10);
         m->map_level = 8;
         const Outcome o = fight(ann_, m, ATT_NORMAL, 10);
         // Put back before the row ends, so the rat that the next fresh() removes carries the
         // level it was placed on.
         m->map_level = static_cast<short>(map_->level);
         return o;
       },
       ATR_FRIENDLY_FIRE},
      {"a blow through a wall",
       [&] {
         // The square lies on the straight line from Ann at (10, 10) to the rat at (14, 10). The
         // next row keeps the same layout and changes only the attack word, showing that a spell
         // is not stopped.
         map_->set_tile(12, 10, T_WALL);
         return fight(ann_, monster(RAT, 14, 10), ATT_NORMAL, 10);
       },
       ATR_FRIENDLY_FIRE},
      {"a spell through a wall",
       [&] {
         map_->set_tile(12, 10, T_WALL);
         return fight(ann_, monster(RAT, 14, 10), ATT_MAGIC, 10);
       },
       ATR_HIT},
      {"a ship's pilot",
       [&] {
         Monster* m = monster(RAT, 12, 10);
         // The pilot takes the ship's place as target: the result is neither a hit nor a refusal,
         // and the 30 is still handed back to the caller.
         m->set_health(HN_PILOT, 1);
         return fight(ann_, m, ATT_NORMAL, 30);
       },
       ATR_SHIP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const Outcome o = c.run();
    EXPECT_EQ(c.expected, o.result);
    if (c.expected == ATR_HIT) {
      EXPECT_GT(o.damage, 0);
    } else if (c.expected == ATR_SHIP) {
      EXPECT_EQ(30, o.damage) << "the fixed damage is meant for the ship";
    } else {
      // fight() starts the damage at -12345, so a 0 here proves that do_combat writes it even when
      // it refuses early.
      EXPECT_EQ(0, o.damage) << "a refused attack does no damage";
    }
  }
}

// Unless a row says otherwise, the unaltered blow is 10: ten one-sided dice at an armour factor of
// 1, or a fixed damage of 10. Each expected number can therefore be read as what one step of the
// chain does to 10.
TEST_F(Resolution, TheDamageChain) {
  const struct {
    const char* name;
    std::function<Outcome()> run;
    // The damage is signed: a negative value is healing. When the chain ends at 0, the rows expect
    // ATR_MISS and not a hit for nothing.
    int result, damage;
  } cases[] = {
      {"a fixed damage", [&] { return fight(monster(RAT, 9, 10), monster(RAT, 12, 10), ATT_NORMAL, 10); }, ATR_HIT, 10},
      {"the monster's own blow", [&] { return fight(monster(RAT, 9, 10), monster(RAT, 12, 10)); }, ATR_HIT, 10},
      {"armour class -999: the average roll at the best armour factor",
       [&] {
         Monster* a = monster(RAT, 9, 10, 50, 3);
         // Three six-sided dice could give 3 to 18. Their average is 10.5, and the defender's -999
         // puts that in place of the roll, so the row can expect 11 every time.
         a->set_dmg_sides(6);
         Monster* d = monster(RAT, 12, 10);
         d->set_base_ac(-999);
         return fight(a, d);
       },
       ATR_HIT, 11},
      {"asleep doubles before resistance halves",
       [&] {
         Monster* d = monster(RAT, 12, 10);
         d->set_health(HN_ASLEEP, 5);
         // A plain blow is measured against the arcane resistance. Here 10 doubles to 20, and 50
         // percent off leaves 10.
         d->set_resistance(MT_ARCANE, 50);
         return fight(monster(RAT, 9, 10), d, ATT_NORMAL, 10);
       },
       ATR_HIT, 10},
      {"the resistance of the attack's magic type",
       [&] {
         Monster* d = monster(RAT, 12, 10);
         d->set_resistance(MT_FIRE, 30);
         // The word joins the kind of attack and its magic type in one integer. With the fire bit
         // set, the fire resistance applies: 10 less 30 percent is 7.
         return fight(monster(RAT, 9, 10), d, static_cast<int>(ATT_MAGIC) | MT_FIRE, 10);
       },
       ATR_HIT, 7},
      {"a resistance above 100 heals up to the maximum",
       [&] {
         Monster* d = monster(RAT, 12, 10);
         // Two short of the maximum of 50. Resistance 150 turns 10 into -5, but only 2 can be
         // healed, hence -2. In the next row nothing is missing, so the healing shrinks to 0 and
         // the result becomes a miss.
         d->hp = 48;
         d->set_resistance(MT_ARCANE, 150);
         return fight(monster(RAT, 9, 10), d, ATT_NORMAL, 10);
       },
       ATR_HIT, -2},
      {"a resistance above 100 at full health",
       [&] {
         Monster* d = monster(RAT, 12, 10);
         d->set_resistance(MT_ARCANE, 150);
         return fight(monster(RAT, 9, 10), d, ATT_NORMAL, 10);
       },
       ATR_MISS, 0},
      {"a disarmed monster hits half as hard",
       [&] {
         Monster* a = monster(RAT, 9, 10);
         a->set_health(HN_DISARMED, 5);
         return fight(a, monster(RAT, 12, 10));
       },
       ATR_HIT, 5},
      {"tactics 40 takes a tenth off 10",
       [&] {
         // The skill counts on the defender's side: Bea is the one being struck.
         bea_->skills[SK_TACTICS] = 40;
         return fight(monster(RAT, 9, 10), bea_, ATT_NORMAL, 10);
       },
       ATR_HIT, 9},
      {"cash for damage with 250,000 gold coins",
       [&] {
         ann_->set_buff(BUFF_CASH4DMG, 10);
         player_inventories[0].add(Item(0x100), 250000);
         return fight(ann_, monster(RAT, 12, 10), ATT_NORMAL, 10);
       },
       ATR_HIT, 12},
      {"cash for damage with 5 million gold coins",
       [&] {
         ann_->set_buff(BUFF_CASH4DMG, 10);
         // Twenty times the gold of the row before, yet the gain grows only from 2 to 10, so
         // damage does not rise in step with the coins.
         player_inventories[0].add(Item(0x100), 5000000);
         return fight(ann_, monster(RAT, 12, 10), ATT_NORMAL, 10);
       },
       ATR_HIT, 20},
      {"a betting ring",
       [&] {
         map_->betting_ring = true;
         return fight(monster(RAT, 9, 10), monster(RAT, 12, 10), ATT_NORMAL, 10);
       },
       ATR_MISS, 0},
      {"stone form",
       [&] {
         Monster* d = monster(RAT, 12, 10);
         d->set_health(HN_STONE_FORM, 5);
         return fight(monster(RAT, 9, 10), d, ATT_NORMAL, 10);
       },
       ATR_MISS, 0},
      {"a staff member takes no damage",
       [&] {
         bea_->dm = true;
         return fight(monster(RAT, 9, 10), bea_, ATT_NORMAL, 10);
       },
       ATR_MISS, 0},
      {"no damage at all unless staff", [&] { return fight(monster(RAT, 9, 10), monster(RAT, 12, 10), ATT_NORMAL, -1); },
       ATR_MISS, 0},
      {"exactly the hit points kill", [&] { return fight(monster(RAT, 9, 10), monster(RAT, 12, 10, 10)); }, ATR_KILL, 10},
      {"one short of a kill", [&] { return fight(monster(RAT, 9, 10), monster(RAT, 12, 10, 11)); }, ATR_HIT, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const Outcome o = c.run();
    // Both values are compared exactly, which works only because no row leaves its damage to
    // chance.
    EXPECT_EQ(c.result, o.result);
    EXPECT_EQ(c.damage, o.damage);
  }
}

// A glass weapon kills outright, but not a defender whose blows count as the average roll.
TEST_F(Resolution, GlassKillsOutrightExceptTheAverageRollDefender) {
  fresh();
  ann_->weapon = of_material(I_SWORD, MAT_GLASS);
  player_inventories[0].add(ann_->weapon, 1);
  Monster* rat = monster(RAT, 11, 11, 50);
  bool critical = false;
  // One more than the rat's 50 hit points, and so certain to kill.
  EXPECT_EQ(51, get_damage(ann_, rat, 0, &critical));
  rat->set_base_ac(-999);
  EXPECT_LT(get_damage(ann_, rat, 0, &critical), 51);
  // Back to the fixture's usual armour, so that the immunity flag alone must prevent the outright
  // kill this time.
  rat->set_base_ac(2);
  rat->immune_to_glass_bleed_hex = true;
  EXPECT_LT(get_damage(ann_, rat, 0, &critical), 51);
}

// Against a defender in shock (HN_QP) a player's criticals stop after three in a row; one
// on a defender without that state starts the count again.
TEST_F(Resolution, CriticalsUnderShockStopAfterThree) {
  fresh();
  Monster* rat = monster(RAT, 11, 11, 5000);
  rat->set_health(HN_QP, 5);
  int criticals = 0;
  // Enough blows for chance to bring well over three criticals, so that the limit and not luck
  // sets the number.
  for (int i = 0; i < 200; ++i) {
    bool critical = false;
    get_damage(ann_, rat, 0, &critical);
    criticals += critical ? 1 : 0;
  }
  EXPECT_EQ(3, criticals);
  // The count runs on past the three that were granted, so it must not be read as the number of
  // criticals landed.
  EXPECT_GT(rat->qp_count, 3);

  rat->set_health(HN_QP, 0);
  bool critical = false;
  // Stops at the first critical, because it is that blow, struck without the shock, that must set
  // the count to 0.
  for (int i = 0; i < 5000 && !critical; ++i) get_damage(ann_, rat, 0, &critical);
  ASSERT_TRUE(critical) << "a bare-handed player lands a critical now and then";
  EXPECT_EQ(0, rat->qp_count);
  rat->set_health(HN_QP, 5);
  critical = false;
  for (int i = 0; i < 200 && !critical; ++i) get_damage(ann_, rat, 0, &critical);
  EXPECT_TRUE(critical) << "the count starts again";
  // A multiplier other than 0 never brings a critical.
  for (int i = 0; i < 200; ++i) {
    // critical is still true from the check above, so the first pass also shows that get_damage
    // writes false and does not merely leave the flag alone. Only one critical has landed since
    // the count restarted, so the limit of three is not what holds them back.
    get_damage(ann_, rat, 0.8f, &critical);
    EXPECT_FALSE(critical);
  }
}

// A spell gets through when the target's resistance is below 0.3 of the caster's
// intelligence plus a draw of up to 0.4 of it; a player's diamond staff counts the
// intelligence 1.2 times. Each row reads the draw of a seed, then tries the resistance
// just under and at the threshold the draw gives.
TEST_F(Resolution, MagicResistanceAgainstTheCastersIntelligence) {
  constexpr int STAFF = 0x1fc;
  wl.defs[STAFF] = std::make_unique<item_def_struct>(STAFF, "staff", ITEM_WEAPON);
  wl.defs[STAFF]->weapon_type = W_MAGE;
  const struct {
    const char* label;
    bool player;
    int intel;
    int material;  // of a staff in hand; -1 bare-handed
    double factor;
  } cases[] = {
      {"intelligence 50", false, 50, -1, 1.0},
      {"intelligence 100", false, 100, -1, 1.0},
      {"a player, bare-handed", true, 50, -1, 1.0},
      {"a player with an iron staff", true, 50, 1, 1.0},
      {"a player with a diamond staff", true, 50, MAT_DIAMOND, 1.2},
  };
  for (const auto& c : cases) {
    fresh();
    Monster* target = monster(RAT, 12, 10);
    // A Player pointer and a Monster pointer have no common type in a conditional expression;
    // casting one to the base lets the other convert.
    Sentient* caster = c.player ? static_cast<Sentient*>(ann_) : monster(RAT, 13, 10);
    // Set for every row, since fresh() does not restore a player's intelligence.
    caster->set_intel(static_cast<float>(c.intel));
    if (c.material >= 0) ann_->weapon = make_code(STAFF, c.material, 0, 0);
    const double i = caster->get_intel() * c.factor;
    for (uint32_t seed : {3u, 77u, 1234u}) {
      SCOPED_TRACE(std::string(c.label) + ", seed " + std::to_string(seed));
      platform::seed_random(seed);
      // Takes the draw that beats_magic_resistance will take after the same seed. This holds only
      // while that function draws first from the stream and with the same bound, so a change to
      // either must be made here too.
      const int draw = int_rand(static_cast<int>(2 * i / 5));
      // With intelligence 50 the bound is 20; a draw of 7 gives 7 + 25 - 10 = 22, so resistance 21
      // lets the spell through and 22 stops it. Rounding up finds the first whole resistance at or
      // above a fractional threshold.
      const int at = static_cast<int>(std::ceil(draw + 0.5 * i - i / 5));
      for (const auto& [resistance, through] : {std::pair<int, bool>{at - 1, true}, {at, false}}) {
        target->set_magic_resistance(static_cast<short>(resistance));
        // Seeded again before each call, as the draw above and the previous call have both moved
        // the stream on.
        platform::seed_random(seed);
        EXPECT_EQ(through, beats_magic_resistance(caster, target)) << "resistance " << resistance;
      }
    }
    // A missing caster or target counts as a spell that does not get through.
    EXPECT_FALSE(beats_magic_resistance(nullptr, target));
    EXPECT_FALSE(beats_magic_resistance(caster, nullptr));
  }
}

TEST_F(Resolution, ThreatsToAPlayer) {
  fresh();
  Monster* rat = monster(RAT, 12, 10);
  // The second argument of is_threat_to_player is a slot number, not a player. Values far to
  // either side of the fixture's 0 let the to-hit decide, whatever armour Ann has.
  rat->set_thaco(1000);
  EXPECT_TRUE(is_threat_to_player(rat, 0)) << "its to-hit beats the player's armour";
  rat->set_thaco(-1000);
  EXPECT_FALSE(is_threat_to_player(rat, 0));
  EXPECT_FALSE(is_threat_to_player(rat, 5)) << "no such slot";
  EXPECT_FALSE(is_threat_to_player(rat, 2)) << "nobody in the slot";
  EXPECT_FALSE(is_threat_to_player(nullptr, 0));
}

}  // namespace
}  // namespace combattest

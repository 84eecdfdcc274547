// A player's cast: the cast line, the checks and their refusals, the server's own casting
// roll, what is charged, and the start-up check of the spells' function names.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/items/item_queries.h"
#include "rules/cast_line.h"
#include "rules/experience.h"
#include "tests/rules/spell_fixture.h"
#include "world/levels/map_feature.h"

namespace combattest {
namespace {

class Casting : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_MAGE, HARM);
    ann_->set_skill(SK_NECROMANCY, 60);
    lines(0);
  }
  int cast(const std::string& line, bool free_cast = false) { return plyr_cast_spell(0, line, free_cast, Item()); }
  // The resources as one text, "mana rage energy".
  std::string resources() const {
    return std::to_string(ann_->mana) + " " + std::to_string(ann_->rage) + " " + std::to_string(ann_->energy);
  }

  Player* ann_ = nullptr;
};

// How many numbers the line holds decides what it aims at; 1 or 3 numbers are no cast.
TEST_F(Casting, TheNumbersOfTheLineDecideItsTarget) {
  const struct {
    const char* line;
    int count;
    bool usable, names_target;
    int aim;
  } cases[] = {
      {"M", 0, false, false, 1000},
      {"M 1", 1, false, false, 1000},
      {"M 1 1", 2, true, false, 1000},
      {"M 1 1 12", 3, false, false, 1000},
      {"M 1 1 12 10", 4, true, false, 1000},
      {"M 1 1 12 10 -1", 5, true, false, 1000},
      {"M 1 1 12 10 105", 5, true, true, 1000},
      {"M 1 1 12 10 105 250", 6, true, true, 250},
      {"M 1 1 12 10 105 250 7", 6, true, true, 250},
      {"M 1 1 x 10", 2, true, false, 1000},
      {"m 1 1", 0, false, false, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const CastLine line = read_cast_line(c.line);
    EXPECT_EQ(c.count, line.count);
    EXPECT_EQ(c.usable, line.usable());
    EXPECT_EQ(c.names_target, line.names_target());
    EXPECT_EQ(c.aim, line.aim_ms);
  }
}

// Aimed at a square, a cast strikes what stands there; a named creature is struck wherever
// in reach it stands; one or three numbers cost nothing and do nothing.
TEST_F(Casting, AimedAndNamedTargets) {
  Monster* rat = monster(RAT, 12, 10, 500);
  Monster* other = monster(RAT, 10, 12, 500);
  const struct {
    std::string line;
    int result, rat_hp_lost, other_hp_lost;
    const char* mana_rage_energy;
  } cases[] = {
      {cast_line(HARM, 1, 12, 10), 1, 1, 0, "88 100 100"},
      {"M 1 1 12 10 -1", 1, 1, 0, "88 100 100"},
      {cast_line(HARM, 1, 13, 13, other->id), 1, 0, 1, "88 100 100"},
      {"M 1 1 12", 0, 0, 0, "100 100 100"},
      {"M 1", 0, 0, 0, "100 100 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ann_->mana = 100;
    rat->hp = other->hp = 500;
    EXPECT_EQ(c.result, cast(c.line));
    EXPECT_EQ(c.rat_hp_lost != 0, rat->hp < 500);
    EXPECT_EQ(c.other_hp_lost != 0, other->hp < 500);
    EXPECT_EQ(c.mana_rage_energy, resources());
    lines(0);
  }
}

// The aimed square and a named target lie within 9 squares of the caster on his level;
// anything farther is refused silently, costs nothing and does not turn him. A cast at his
// own square leaves his facing.
TEST_F(Casting, ReachAndFacing) {
  Monster* near = monster(RAT, 18, 10, 500);  // 8 east
  Monster* far = monster(RAT, 20, 14, 500);   // 10 east
  SMap& other_level = add_level(40, 40, 8);
  Monster* elsewhere = place(other_level, RAT, 11, 10);
  const struct {
    std::string line;
    int result;
    short direction;
  } cases[] = {
      {cast_line(HARM, 1, 20, 14), 0, DIR_NONE},
      {cast_line(HARM, 1, 12, 10, far->id), 0, DIR_NONE},
      {cast_line(HARM, 1, 11, 10, elsewhere->id), 0, DIR_NONE},
      {cast_line(HARM, 1, 10, 10), 1, DIR_NONE},
      {cast_line(HARM, 1, 18, 10, near->id), 1, static_cast<short>(get_direction(10, 10, 18, 10))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ann_->direction = DIR_NONE;
    ann_->mana = 100;
    EXPECT_EQ(c.result, cast(c.line));
    EXPECT_EQ(c.direction, ann_->direction);
    EXPECT_EQ(c.result == 1 ? 88 : 100, ann_->mana);
    lines(0);
  }
  EXPECT_EQ(500, far->hp);
}

// What a cast costs: its cost in its own resource (rage not while enraged), a staff
// school's discount with a staff and a free hand (absent or 0 is no discount), never below
// 0, nothing for a free cast. A function no row has still charges and counts as cast.
TEST_F(Casting, Charging) {
  ann_->learn_spell(FOCUS);
  ann_->learn_spell(SPRINT);
  ann_->learn_spell(STAFF);
  ann_->cls = CLASS_WARRIOR;  // FOCUS and SPRINT are the warrior's
  const struct {
    const char* name;
    int spell;
    std::function<void(Player&)> setup;
    bool free_cast;
    const char* after;
  } cases[] = {
      {"rage", FOCUS, [](Player&) {}, false, "100 70 100"},
      {"rage while enraged", FOCUS, [](Player& p) { p.set_health(HN_ENRAGED, 5); }, false, "100 100 100"},
      {"energy", SPRINT, [](Player&) {}, false, "100 100 80"},
      {"free", SPRINT, [](Player&) {}, true, "100 100 100"},
      {"staff without a discount setting", STAFF,
       [](Player& p) { p.cls = CLASS_MAGE, p.weapon = Item(I_STAFF); }, false, "80 100 100"},
      {"staff at half price", STAFF,
       [](Player& p) {
         p.cls = CLASS_MAGE, p.weapon = Item(I_STAFF);
         common_config.set("staff_mana_discount", "0.5");
       },
       false, "90 100 100"},
      {"staff discount 0", STAFF,
       [](Player& p) {
         p.cls = CLASS_MAGE, p.weapon = Item(I_STAFF);
         common_config.set("staff_mana_discount", "0");
       },
       false, "80 100 100"},
      {"staff in both hands' way", STAFF,
       [](Player& p) {
         p.cls = CLASS_MAGE, p.weapon = Item(I_STAFF), p.shield = Item(I_SHIELD);
         wl.defs[I_SHIELD]->grade = A_HEAVY;
         common_config.set("staff_mana_discount", "0.5");
       },
       false, "80 100 100"},
      {"a staff member short of mana", STAFF,
       [](Player& p) {
         p.cls = CLASS_MAGE, p.dm = true, p.mana = 5;
       },
       false, "0 100 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ann_->mana = ann_->rage = ann_->energy = 100;
    ann_->set_health(HN_ENRAGED, 0);
    ann_->weapon = ann_->shield = Item();
    ann_->dm = false;
    ann_->cls = CLASS_WARRIOR;
    common_config.erase("staff_mana_discount");
    c.setup(*ann_);
    EXPECT_EQ(1, cast(cast_line(c.spell, 1), c.free_cast));
    EXPECT_EQ(c.after, resources());
    lines(0);
  }
}

// With casting failure on, a reported failure pays the circle and runs nothing; with it
// off, the full cost is paid for nothing. Either way the cast did not go off.
TEST_F(Casting, AFailedRollIsPaidFor) {
  Monster* rat = monster(RAT, 12, 10, 500);
  for (const bool failure_rule : {true, false}) {
    SCOPED_TRACE(failure_rule ? "casting failure on" : "casting failure off");
    common_config.set("casting_failure", failure_rule ? 1 : 0);
    ann_->mana = 100;
    EXPECT_EQ(0, cast(cast_line(HARM, 0, 12, 10, rat->id)));
    EXPECT_EQ(failure_rule ? 98 : 88, ann_->mana);
    EXPECT_EQ(500, rat->hp) << "nothing was cast";
    EXPECT_FALSE(line_starting(lines(0), "A ")) << "no attack";
  }
}

// With casting failure on the server draws the caster's chance itself: at 0 the spell
// never goes off, whatever the client says, and is paid like a reported failure; at 99 it
// always does. With the rule off the client's word stands (a cast at no chance is logged).
TEST_F(Casting, TheServerDrawsTheChance) {
  Monster* rat = monster(RAT, 12, 10, 5000);
  common_config.set("casting_failure", 1);
  ann_->set_skill(SK_NECROMANCY, 0);
  ASSERT_EQ(0, spells.get_success_chance(HARM, 0));
  for (int i = 0; i < 20; ++i) {
    ann_->mana = 100;
    EXPECT_EQ(0, cast(cast_line(HARM, 1, 12, 10, rat->id)));
    EXPECT_EQ(98, ann_->mana);
    EXPECT_TRUE(has_line(lines(0), "M Casting failed!"));
  }
  EXPECT_EQ(5000, rat->hp);

  ann_->set_skill(SK_NECROMANCY, 60);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(1, cast(cast_line(HARM, 1, 12, 10, rat->id)));
  EXPECT_LT(rat->hp, 5000);
  EXPECT_FALSE(has_line(lines(0), "M Casting failed!"));

  common_config.set("casting_failure", 0);
  ann_->set_skill(SK_NECROMANCY, 0);
  const int before = ann_->offences;
  EXPECT_EQ(1, cast(cast_line(HARM, 1, 12, 10, rat->id)));
  EXPECT_EQ(before + 1, ann_->offences);
  EXPECT_NE(std::string::npos,
            log_text().find("HACK: player Ann successfully casting a spell they have no chance of casting! sp=Harm"));
}

// The server's roll at a middle chance: a draw below the chance goes off, a draw equal to
// it fails. For each seed the first draw is read, then the caster's skill is set so that
// his chance is that draw (a failure) or one more (a success).
TEST_F(Casting, TheRollGoesOffBelowTheChanceOnly) {
  Monster* rat = monster(RAT, 12, 10, 30000);
  common_config.set("casting_failure", 1);
  // The skill (in tenths) that gives the chance for HARM, -1 when none does.
  auto skill_for = [](int chance) {
    for (int tenths = 0; tenths <= 1000; ++tenths)
      if (spells.get_success_chance(HARM, static_cast<float>(tenths) / 10) == chance) return tenths / 10.0f;
    return -1.0f;
  };
  int tried = 0;
  for (uint32_t seed = 1; tried < 4 && seed < 100; ++seed) {
    platform::seed_random(seed);
    const int draw = int_rand(100);
    if (draw < 5 || draw > 90) continue;
    ++tried;
    for (const auto& [chance, goes_off] : {std::pair<int, bool>{draw, false}, {draw + 1, true}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", draw " + std::to_string(draw) + ", chance " +
                   std::to_string(chance));
      const float skill = skill_for(chance);
      ASSERT_GE(skill, 0.0f);
      ann_->set_skill(SK_NECROMANCY, skill);
      ann_->mana = 100;
      platform::seed_random(seed);
      EXPECT_EQ(goes_off ? 1 : 0, cast(cast_line(HARM, 1, 12, 10, rat->id)));
      EXPECT_EQ(!goes_off, has_line(lines(0), "M Casting failed!"));
      EXPECT_EQ(goes_off ? 88 : 98, ann_->mana) << "a failure pays the circle";
    }
  }
  EXPECT_EQ(4, tried);
}

// With player levels on, a spell of level 5 wants a caster of level 5; staff and free casts
// pass, and with levels off the level is not asked.
TEST_F(Casting, TheSpellsLevel) {
  Monster* rat = monster(RAT, 12, 10, 30000);
  spells.rows[HARM].lvl = 5;
  const struct {
    const char* label;
    bool levels;
    int lvl;
    bool dm, free_cast;
    int result;
  } cases[] = {
      {"a level short", true, 4, false, false, 0},
      {"at the level", true, 5, false, false, 1},
      {"above it", true, 6, false, false, 1},
      {"staff a level short", true, 4, true, false, 1},
      {"free, a level short", true, 4, false, true, 1},
      {"levels off", false, 1, false, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    PLAYER_LEVELS = c.levels;
    ann_->lvl = static_cast<int16_t>(c.lvl);
    ann_->dm = c.dm;
    ann_->mana = 100;
    EXPECT_EQ(c.result, cast(cast_line(HARM, 1, 12, 10, rat->id), c.free_cast));
    EXPECT_EQ(c.result == 0 || c.free_cast ? 100 : 88, ann_->mana) << "staff pay too";
    lines(0);
  }
}

// Under the casting-failure rule a successful cast of a spell with a requirement practises
// the school until the raw skill is 20 above the requirement (ARCANA wants 50); one without
// practises by 1.2 / chance, and at a sure chance of a circle below 8 only while he has
// stood still (the gain is then 0). Each practice also trains the school's governing stat,
// which shows the practice even where the skill cannot grow.
TEST_F(Casting, PracticeUnderTheCastingFailureRule) {
  for (class_struct& c : sc.classes)
    if (c.number == CLASS_MAGE) c.skills.push_back(SK_NECROMANCY);
  server_config.set("skill_multiplier", 1);
  server_config.set("stat_multiplier", 1);
  sc.skills[SK_NECROMANCY].governing_stat = STAT_INTEL;
  common_config.set("casting_failure", 1);
  ann_->learn_spell(ARCANA);
  Monster* rat = monster(RAT, 12, 10, 30000);
  const struct {
    const char* label;
    int spell;
    float skill;
    int circle;
    int move_timer;
    int chance;
    bool practised;
  } cases[] = {
      {"at the requirement", ARCANA, 50, 2, 1000, 99, true},
      {"just under 20 above it", ARCANA, 69.9f, 2, 1000, 99, true},
      {"20 above it", ARCANA, 70, 2, 1000, 99, false},
      {"no requirement, chance 98", HARM, 39.2f, 2, 1000, 98, true},
      {"no requirement, a sure chance", HARM, 40, 2, 1000, 99, false},
      {"a sure chance, standing still", HARM, 40, 2, 299, 99, true},
      {"a sure chance, moved 300 s ago", HARM, 40, 2, 300, 99, false},
      {"a sure chance of circle 7", HARM, 90, 7, 1000, 99, false},
      {"a sure chance of circle 8", HARM, 100, 8, 1000, 99, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    spells.rows[HARM].circle = c.circle;
    ann_->set_skill(SK_NECROMANCY, c.skill);
    ann_->move_timer = c.move_timer;
    ann_->mana = 100;
    ASSERT_EQ(c.chance, spells.get_success_chance(c.spell, c.skill));
    // A draw under 98: the server's own roll lets the cast go off. Each case seeds from
    // its own number on, so that no packet key of an earlier case comes round again.
    for (uint32_t seed = 1000 * static_cast<uint32_t>(&c - cases + 1);; ++seed) {
      platform::seed_random(seed);
      if (int_rand(100) < 98) {
        platform::seed_random(seed);
        break;
      }
    }
    ann_->set_intel(20);
    const float before = ann_->get_raw_skill(SK_NECROMANCY);
    ASSERT_EQ(1, cast(cast_line(c.spell, 1, 12, 10, rat->id)));
    EXPECT_EQ(c.practised, ann_->get_float_intel() > 20.0f) << "the stat";
    if (c.chance == 98) EXPECT_NEAR(0.0122f, ann_->get_raw_skill(SK_NECROMANCY) - before, 0.00011f) << "1.2 / 98";
    lines(0);
  }
  // A "medbump" spell is practised when meditation ends, not by the cast.
  spells.rows[ARCANA].parameters = "medbump";
  ann_->set_skill(SK_NECROMANCY, 50);
  ann_->mana = 100;
  ann_->set_intel(20);
  ASSERT_EQ(1, cast(cast_line(ARCANA, 1, 12, 10, rat->id)));
  EXPECT_EQ(50.0f, ann_->get_raw_skill(SK_NECROMANCY));
  EXPECT_EQ(20.0f, ann_->get_float_intel());
}

// Practice follows the rule: with casting failure off every paid cast practises the
// school; with it on a failure practises nothing.
TEST_F(Casting, PracticeFollowsTheCastingRule) {
  // Only a school his class may learn is practised, and only where skills may grow.
  for (class_struct& c : sc.classes)
    if (c.number == CLASS_MAGE) c.skills.push_back(SK_NECROMANCY);
  server_config.set("skill_multiplier", 1);
  Monster* rat = monster(RAT, 12, 10, 5000);
  const struct {
    int rule, success;
    bool practised;
  } cases[] = {{0, 1, true}, {0, 0, true}, {1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("casting_failure " + std::to_string(c.rule) + ", success " + std::to_string(c.success));
    common_config.set("casting_failure", c.rule);
    ann_->mana = 100;
    const float before = ann_->get_raw_skill(SK_NECROMANCY);
    cast(cast_line(HARM, c.success, 12, 10, rat->id));
    EXPECT_EQ(c.practised, ann_->get_raw_skill(SK_NECROMANCY) > before);
    lines(0);
  }
}

// The refusals: each costs nothing; some say why.
TEST_F(Casting, Refusals) {
  Player& bea = caster(1, "Bea", 11, 10, CLASS_MAGE, HARM);
  Monster* rat = monster(RAT, 12, 10, 500);
  ann_->learn_spell(ARCANA);
  ann_->learn_spell(QUAKE);
  ann_->learn_spell(BOLT);
  const struct {
    const char* name;
    std::string line;
    std::function<void(Player&)> setup;
    bool free_cast;
    const char* message;  // "" for a silent refusal
  } cases[] = {
      {"skill too low", cast_line(ARCANA, 1, 12, 10, rat->id), [](Player& p) { p.set_skill(SK_NECROMANCY, 49); },
       false, "M Requires 50% in necromancy!"},
      {"no reagent", cast_line(QUAKE, 1), [](Player&) {}, false, "M You need the "},
      {"no reagent, from a scroll", cast_line(QUAKE, 1), [](Player&) {}, true, "M You need the "},
      {"choking", cast_line(HARM, 1, 12, 10, rat->id), [](Player& p) { p.set_health(HN_CHOKING, -1); }, false,
       "M You can't cast or use an ability when choking!"},
      {"in a jail cell", cast_line(HARM, 1, 12, 10, rat->id),
       [this](Player&) { map_->add_feat(10, 10, FEATURE_JAIL, 0, 0, 0, Item(), ""); }, false, "M You cannot cast here!"},
      {"in the betting ring, even from a scroll", cast_line(HARM, 1, 12, 10, rat->id),
       [this](Player&) { map_->betting_ring = true; }, true, "M You cannot cast here!"},
      {"a cursed staff", cast_line(HARM, 1, 12, 10, rat->id),
       [](Player& p) { p.weapon = Item(static_cast<int32_t>(I_STAFF | ITEM_BIT_CURSED)); }, false,
       "M You fumble your spell!"},
      {"a hasty aim at a player", cast_line(BOLT, 1, 11, 10, 1, 200), [](Player&) {}, false, "M You fumble your spell!"},
      {"werewolf form", cast_line(HARM, 1, 12, 10, rat->id), [](Player& p) { p.set_health(HN_WEREWOLF_FORM, 5); },
       false, ""},
      {"level too low", cast_line(HARM, 1, 12, 10, rat->id),
       [](Player& p) {
         PLAYER_LEVELS = true;
         p.lvl = 0;
       },
       false, ""},
      {"another class's spell", cast_line(HARM, 1, 12, 10, rat->id), [](Player& p) { p.cls = CLASS_WARRIOR; }, false, ""},
      {"short of mana", cast_line(HARM, 1, 12, 10, rat->id), [](Player& p) { p.mana = 11; }, false, ""},
      {"no such spell", cast_line(99, 1, 12, 10, rat->id), [](Player&) {}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup(*ann_);
    const short mana = ann_->mana;
    EXPECT_EQ(0, cast(c.line, c.free_cast));
    EXPECT_EQ(mana, ann_->mana);
    EXPECT_EQ(500, rat->hp);
    const Lines got = lines(0);
    if (*c.message) {
      EXPECT_TRUE(line_starting(got, c.message)) << ::testing::PrintToString(got);
    } else {
      EXPECT_TRUE(got.empty()) << ::testing::PrintToString(got);
    }
    // Put back what the case changed.
    ann_->reset_health();
    ann_->weapon = Item();
    ann_->cls = CLASS_MAGE;
    ann_->mana = 100;
    ann_->lvl = 1;
    ann_->set_skill(SK_NECROMANCY, 60);
    PLAYER_LEVELS = false;
    map_->betting_ring = false;
    map_->del_feat(10, 10);
  }
  EXPECT_EQ(100, bea.hp);
}

// A confused caster fumbles half his mana spells; from a scroll he never does.
TEST_F(Casting, ConfusionFumblesOnlyPaidCasts) {
  Monster* rat = monster(RAT, 12, 10, 50000);
  ann_->set_health(HN_CONFUSED, 50);
  int fumbles = 0;
  for (int i = 0; i < 40; ++i) {
    ann_->mana = 100;
    if (cast(cast_line(HARM, 1, 12, 10, rat->id)) == 0) {
      ++fumbles;
      EXPECT_EQ(100, ann_->mana);
    }
    if (has_line(lines(0), "M You fumble your spell!")) --fumbles;
  }
  EXPECT_EQ(0, fumbles) << "every refusal said it was a fumble";
  int free_fumbles = 0;
  for (int i = 0; i < 40; ++i)
    if (cast(cast_line(HARM, 1, 12, 10, rat->id), true) == 0) ++free_fumbles;
  EXPECT_EQ(0, free_fumbles);
}

// A spell the caster never learned is refused, logged and counted against him; a staff
// member and a scroll need not know it.
TEST_F(Casting, AnUnlearnedSpellIsRefusedAndCounted) {
  Monster* rat = monster(RAT, 12, 10, 500);
  ann_->unlearn_spells();
  EXPECT_EQ(0, cast(cast_line(HARM, 1, 12, 10, rat->id)));
  EXPECT_EQ(1, ann_->offences);
  EXPECT_EQ(100, ann_->mana);
  EXPECT_EQ(500, rat->hp);
  EXPECT_NE(std::string::npos, log_text().find("HACK: player Ann casting a spell they do not know!"));
  EXPECT_EQ(1, cast(cast_line(HARM, 1, 12, 10, rat->id), true));
  ann_->dm = true;
  EXPECT_EQ(1, cast(cast_line(HARM, 1, 12, 10, rat->id)));
  EXPECT_EQ(1, ann_->offences);
}

// A dead caster's line is taken as done, and costs nothing.
TEST_F(Casting, ADeadCasterIsDone) {
  ann_->hp = 0;
  EXPECT_EQ(1, cast(cast_line(HARM, 1, 12, 10)));
  EXPECT_EQ(100, ann_->mana);
}

// Casting ends hiding and invisibility.
TEST_F(Casting, CastingRevealsTheCaster) {
  ann_->learn_spell(STAFF);
  ann_->set_health(HN_HIDING, 5);
  ann_->set_health(HN_INVISIBLE, 5);
  EXPECT_EQ(1, cast(cast_line(STAFF, 1)));
  EXPECT_EQ(0, ann_->get_health(HN_HIDING));
  EXPECT_EQ(0, ann_->get_health(HN_INVISIBLE));
}

// Start-up names each spell whose function no row has; casting one still charges.
TEST_F(Casting, UnknownFunctionsAreNamedAtStartUp) {
  log_unknown_spell_functions();
  const std::string log = log_text();
  for (const char* row : {"spell 3 (focus)", "spell 4 (sprint)", "spell 7 (staffy)"})
    EXPECT_NE(std::string::npos, log.find(row)) << row;
  EXPECT_EQ(std::string::npos, log.find("(harm)"));
  EXPECT_NE(nullptr, get_spell_routine("harm"));
  EXPECT_EQ(nullptr, get_spell_routine("nosuchfunction"));
  EXPECT_EQ(nullptr, get_spell_routine("Harm"));
}

}  // namespace
}  // namespace combattest

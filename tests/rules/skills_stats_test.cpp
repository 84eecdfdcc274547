// Skills and stats: the multipliers and caps that hold a skill change back, one use of a
// skill (with its linked skill and its stat), stat changes within their caps, the spells a
// player may learn, and the titles chosen from a player's title text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/spells.h"
#include "rules/experience.h"
#include "tests/rules/combat_fixture.h"

namespace combattest {
namespace {

class SkillsAndStats : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    class_struct warrior;
    warrior.name = "warrior";
    warrior.letter = 'w';
    sc.classes.push_back(warrior);
    for (skill_struct& s : sc.skills) s.all_classes = true;
    sc.stat_names = {"strength", "dexterity", "intelligence"};
    ann_ = &player(0, "Ann", 10, 10);
    lines(0);
  }
  Player* ann_ = nullptr;
};

// Every cap on a skill gain, one at a time; and the raw value never leaves 0..100.
TEST_F(SkillsAndStats, WhatHoldsASkillChangeBack) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    float raw, other_raw, limit, change;
    bool training;
    int race;
    float applied;
  } cases[] = {
      {"no skill_multiplier: no gain", {}, 10, 0, 100, 1, false, 1, 0},
      {"... but training counts", {}, 10, 0, 100, 1, true, 1, 1},
      {"the multiplier", {{"skill_multiplier", "2"}}, 10, 0, 100, 1, false, 1, 2},
      {"the skill's own factor", {{"skill_multiplier", "2"}, {"skill_multiplier_swords", "0.25"}}, 10, 0, 100, 1, false, 1, 0.5f},
      {"a negative factor: nothing", {{"skill_multiplier", "2"}, {"skill_multiplier_swords", "-1"}}, 10, 0, 100, 1, false, 1, 0},
      {"the largest single gain", {{"skill_multiplier", "1"}, {"max_skill_increase", "0.3"}}, 10, 0, 100, 1, false, 1, 0.3f},
      {"points per level", {{"skill_points_per_level", "11"}}, 10, 0, 100, 5, true, 1, 1},
      {"the skill cap, cut to what is left", {{"skill_cap", "30"}}, 10, 19.5f, 100, 2, true, 1, 0.5f},
      {"a total past the cap gives 0, not less", {{"skill_cap", "30"}}, 20, 15, 100, 2, true, 1, 0},
      {"race 0 may go 75 further", {{"skill_cap", "30"}}, 20, 15, 100, 2, true, 0, 2},
      {"the player's own limit", {}, 49.8f, 0, 50, 1, true, 1, 0.2f},
      {"never above 100", {}, 99.5f, 0, 100, 5, true, 1, 0.5f},
      {"never below 0", {}, 0.3f, 0, 100, -1, true, 1, -0.3f},
      {"a loss is not multiplied", {{"skill_multiplier", "3"}}, 10, 0, 100, -1, false, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : {"skill_multiplier", "skill_multiplier_swords", "max_skill_increase", "skill_points_per_level",
                            "skill_cap"})
      server_config.erase(key);
    for (const auto& [key, value] : c.settings) server_config.set(key, value);
    ann_->race = static_cast<short>(c.race);
    ann_->skills[SK_SWORDS] = c.raw;
    ann_->skills[SK_TACTICS] = c.other_raw;
    ann_->skill_limit[SK_SWORDS] = c.limit;
    EXPECT_NEAR(c.applied, adj_skill(0, SK_SWORDS, c.change, c.training), 1e-4);
    EXPECT_NEAR(c.raw + c.applied, ann_->skills[SK_SWORDS], 1e-4);
  }
  EXPECT_EQ(0, adj_skill(0, 99, 1, true)) << "no such skill";
  EXPECT_EQ(0, adj_skill(3, SK_SWORDS, 1, true)) << "nobody in that slot";
}

// The client hears of a skill when its tenths change, and of the title when its whole
// number does.
TEST_F(SkillsAndStats, TheSkillLineFollowsTenths) {
  ann_->skills[SK_SWORDS] = 10.0f;
  adj_skill(0, SK_SWORDS, 0.04f, true);
  EXPECT_TRUE(told(0).empty());
  adj_skill(0, SK_SWORDS, 0.1f, true);
  EXPECT_EQ((std::vector<std::string>{"S 1 10.140"}), told(0));
  adj_skill(0, SK_SWORDS, 0.9f, true);
  EXPECT_EQ((std::vector<std::string>{"S 1 11.040", "n "}), told(0)) << "then the title";
}

// A linked skill hands its points over, one at a time; the stat governing the skill grows
// by the stat curve times the multiplier.
TEST_F(SkillsAndStats, OneUseOfASkill) {
  sc.skills[SK_SWORDS].linked_skill = SK_TACTICS;
  sc.skills[SK_SWORDS].governing_stat = STAT_STR;
  server_config.set("skill_multiplier", 1);
  ann_->skills[SK_SWORDS] = 10;
  ann_->skills[SK_TACTICS] = 0.5f;
  bump_skill(0, SK_SWORDS, -1, -1, 0);
  EXPECT_NEAR(10.5f, ann_->skills[SK_SWORDS], 1e-4);
  EXPECT_NEAR(0.0f, ann_->skills[SK_TACTICS], 1e-4);
  EXPECT_FLOAT_EQ(20.0f, ann_->str) << "no stat_multiplier, no stat gain";

  server_config.set("stat_multiplier", 2);
  bump_skill(0, SK_SWORDS, 0.25f, -1, 0);
  EXPECT_NEAR(10.75f, ann_->skills[SK_SWORDS], 1e-4) << "the given gain";
  EXPECT_NEAR(20.0f + stat_gain_amount(20.0f) * 2, ann_->str, 1e-4);

  ann_->set_health(HN_RES_SICKNESS, -1);
  bump_skill(0, SK_SWORDS, 1, -1, 0);
  EXPECT_NEAR(10.75f, ann_->skills[SK_SWORDS], 1e-4) << "the sick learn nothing";
}

// A stat change within the total cap (which may take some away), the minimum and the
// stat's own cap; a whole number that stays the same says nothing.
TEST_F(SkillsAndStats, StatChanges) {
  const struct {
    const char* name;
    int stat_cap, own_cap;
    float str, dex, change, after;
    std::vector<std::string> told;
  } cases[] = {
      {"plain rise", 0, 0, 20.5f, 20, 1, 21.5f, {"M \x12Your strength has increased to 21."}},
      {"a rise within the same number", 0, 0, 20.2f, 20, 0.5f, 20.7f, {}},
      {"the total cap cuts the rise", 61, 0, 20.5f, 20, 1, 21.0f, {"M \x12Your strength has increased to 21."}},
      {"a total above the cap takes some away", 60, 0, 25, 20, 1, 20, {"M \x12Your strength has decreased to 20."}},
      {"the stat's own cap", 0, 22, 21.5f, 20, 3, 22, {"M \x12Your strength has increased to 22."}},
      {"never below the minimum", 0, 0, 22, 20, -10, 20, {"M \x12Your strength has decreased to 20."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_config.set("stat_cap", c.stat_cap);
    ann_->strcap = c.own_cap;
    ann_->str = c.str;
    ann_->dex = c.dex;
    ann_->intel = 20;
    adj_stat(0, STAT_STR, c.change);
    EXPECT_NEAR(c.after, ann_->str, 1e-4);
    EXPECT_EQ(c.told, told(0));
  }
  adj_stat(0, 4, 5);
  EXPECT_TRUE(told(0).empty()) << "no fourth stat";
}

// A player's spells: his class must allow it and he must know what it builds on.
TEST_F(SkillsAndStats, LearningASpell) {
  ASSERT_GT(spells.get_num_spells(), 2);
  spell_struct& zap = spells.rows[1];
  spell_struct& harm = spells.rows[2];
  zap.classes = {0};
  harm.classes = {0};
  harm.req = zap.name;
  common_config.set("class_label", "Calling");
  EXPECT_FALSE(plyr_learn_spell(0, 2, true));
  EXPECT_EQ((std::vector<std::string>{"M Requires knowledge of '" + spells.get_full_spell_name(1, false) + "'!"}), told(0));
  EXPECT_TRUE(plyr_learn_spell(0, 1, false));
  EXPECT_EQ((std::vector<std::string>{"M You learned the spell \"" + spells.get_full_spell_name(1, false) + "\".", "s 1"}),
            told(0));
  EXPECT_FALSE(plyr_learn_spell(0, 1, false));
  EXPECT_TRUE(told(0).empty()) << "already known, quietly";
  EXPECT_FALSE(plyr_learn_spell(0, 1, true));
  EXPECT_EQ((std::vector<std::string>{"M You already know that spell!"}), told(0));
  EXPECT_TRUE(plyr_learn_spell(0, 2, false)) << "now that he knows what it builds on";
  told(0);
  spells.rows[3].classes = {1};
  EXPECT_FALSE(plyr_learn_spell(0, 3, true));
  EXPECT_EQ((std::vector<std::string>{"M Incorrect Calling!"}), told(0));
}

// The title: made by the scripts, or the "::" part its first part names.
class Titles : public SkillsAndStats {
 protected:
  void SetUp() override {
    SkillsAndStats::SetUp();
    start_scripts(R"(
      function make_title(id) return "made" end
      function get_skill_title(skill, level, gender) return "skill " .. skill .. " at " .. level .. " for " .. gender end
    )");
  }
};

TEST_F(Titles, TheTitleTextChoosesTheTitle) {
  ann_->skills[SK_TACTICS] = 12.5f;
  ann_->gender = 'F';
  const struct {
    const char* text;
    std::string title;
  } cases[] = {
      {"", "made"},
      {"0::Squire", "made"},
      {"::Squire", "made"},
      {"Knight", "Knight"},
      {"1::Squire::Knight", "Squire"},
      {"2::Squire::Knight", "Knight"},
      {"3::Squire::Knight", ""},
      {"S2::ignored", "skill 2 at 12.5 for 70"},
      {"S6::no such skill", ""},
      {"S::none", ""},
      {"-1::Squire", ""},
      {"Sir::Squire", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ann_->title = c.text;
    EXPECT_EQ(c.title, get_player_title(0));
  }
  EXPECT_EQ("", get_player_title(4)) << "nobody in that slot";
}

}  // namespace
}  // namespace combattest

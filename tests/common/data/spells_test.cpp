/*
 * Checks how spell rows are read, how they are found by id, name or function, and how chances,
 * sounds and spoken words are worked out. SetUp loads the shared skill and class tables before the
 * spells, because a spell line names a skill and class letters that are resolved to indexes. The
 * settings for spoken words and for skill brackets take effect at the next call, so tests change
 * them after loading, while the list of staff schools stays as it was first read. An id outside
 * the table gets fixed neutral answers.
 */
#include "common/data/spells.h"

#include <gtest/gtest.h>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spell_functions.h"
#include "tests/common/data/game_dir.h"

namespace {

class SpellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"skills.txt", "classes.txt", "races.txt", "spells.txt"}) dir.put_fixture(f);
    common_config.set("stats", "strength,dexterity,intelligence");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
    // half-loaded skill table.
    ASSERT_EQ(sc.load(), 0);
    s.load();
  }
  GameDir dir;  // also puts back the shared configuration and the skill table
  Spells s;
  const int heal = 0x10, ab1 = 0x11, cleave = 0x12;
};

TEST_F(SpellsTest, LoadsRowsByHexId) {
  // The count is the highest id plus one, not the number of lines: cleave at 0x12 makes 0x13 rows.
  EXPECT_EQ(s.get_num_spells(), 0x13);  // the 1000 line is refused, the short line skipped
  EXPECT_EQ(s.get_spell_str(3), "");    // ids no line defines are empty rows
  EXPECT_EQ(s.get_spell_str(heal), "heal");
  EXPECT_EQ(s.get_spell_func_name(heal), "heal");
  EXPECT_EQ(s.get_req(heal), "none");
  EXPECT_EQ(s.get_circle(heal), 2);
  EXPECT_EQ(s.get_mana_req(heal), 5);
  EXPECT_EQ(s.get_cooloff(heal), 10);
  EXPECT_EQ(s.get_parameters(heal), "1d8");
  EXPECT_EQ(s.get_effect_nr(heal), 4);
  EXPECT_TRUE(s.is_autotargeting(heal));
  EXPECT_TRUE(s.req_targ(heal));
  EXPECT_TRUE(s.can_target_player(heal));
  EXPECT_EQ(s.get_skill(heal), sc.get_skill_nr("Magic"));
  EXPECT_EQ(s.get_item(heal), Item());
  EXPECT_EQ(s.rows[heal].text, "");  // 20 and 21 fields leave the text empty

  EXPECT_TRUE(s.is_directional(ab1));
  EXPECT_EQ(s.get_cost_type(ab1), 'e');
  EXPECT_EQ(s.get_skill_req(ab1), 30);
  EXPECT_EQ(s.get_item(ab1), Item(0x1a2));
  EXPECT_EQ(s.rows[ab1].text, "Bolt text");

  // Target words and flags compare exactly.
  EXPECT_FALSE(s.is_directional(cleave));
  EXPECT_FALSE(s.req_targ(cleave));
  EXPECT_EQ(s.get_skill(cleave), sc.get_skill_nr("Swords"));

  std::string log = dir.log();
  EXPECT_NE(log.find("invalid spell id - must be within 0-0xfff"), std::string::npos);
  EXPECT_NE(log.find("dat/spells.txt line 7 skipped"), std::string::npos);
}

TEST_F(SpellsTest, DuplicateIdAppendsClassesAndOverwritesTheRest) {
  EXPECT_EQ(s.rows[heal].classes, (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(s.get_lvl(heal), 2);
  EXPECT_TRUE(s.class_can_use(heal, 2));
  // Class -1 is not refused as such: heal lists 0, 1 and 2 and so answers false, but ab1 answers
  // true below.
  EXPECT_FALSE(s.class_can_use(heal, -1));
  EXPECT_TRUE(s.class_can_use(ab1, -1));  // letter z is no class
  EXPECT_FALSE(s.class_can_use(ab1, 1));
}

TEST_F(SpellsTest, MaxLevelOnlyRises) {
  EXPECT_EQ(s.get_max_level(), 7);
  dir.put("dat/spells.txt",
          "1\tlow\t\tzap\t\t2\t1\tw\tm\tMagic\t0\t1\t1\t\tn\t0\t\t\t0\tn\n");
  s.load();
  // Only id 1 is defined now, which leaves rows 0 and 1. The rows were replaced, yet the maximum
  // of 7 stays, though no number in the new file reaches it.
  EXPECT_EQ(s.get_num_spells(), 2);
  EXPECT_EQ(s.get_max_level(), 7);
  EXPECT_EQ(Spells().get_max_level(), 1);
}

TEST_F(SpellsTest, LookupsByNameAndFunction) {
  EXPECT_EQ(s.get_spell_id("heal"), heal);
  EXPECT_EQ(s.get_spell_id("Heal"), -1);
  // Undefined rows have empty names, but an empty name finds none of them. The lookup by function
  // makes no such exception and answers row 0.
  EXPECT_EQ(s.get_spell_id(""), -1);
  EXPECT_EQ(s.get_spell_id_from_func("zap"), ab1);
  EXPECT_EQ(s.get_spell_id_from_func(""), 0);  // the first row without a function
  EXPECT_EQ(s.get_spell_id_from_func("nope"), -1);
  EXPECT_TRUE(is_spell_function(s.get_spell_func_name(cleave)));
  EXPECT_EQ(s.get_full_spell_name("cleave", false), "Cleave");
  EXPECT_EQ(s.get_full_spell_name("nothing", true), "invalid");
}

TEST_F(SpellsTest, InvalidIdsAnswerNeutralValues) {
  // 0x13 is one past the last row, the nearest id that must be refused.
  for (int id : {-1, 0x13, 5000}) {
    EXPECT_EQ(s.get_spell_str(id), "invalid");
    EXPECT_EQ(s.get_full_spell_name(id, false), "invalid");
    EXPECT_EQ(s.get_spell_func_name(id), "");
    EXPECT_EQ(s.get_skill(id), -1);
    EXPECT_EQ(s.get_cost_type(id), 'm');
    EXPECT_EQ(s.get_wav_name(id), "sound/cast.wav");
    // An unknown id gets the highest chance rather than 0, so the chance cannot tell a caller
    // whether the spell exists.
    EXPECT_EQ(s.get_success_chance(id, 0), 99);
    EXPECT_EQ(s.get_item(id), Item());
    EXPECT_FALSE(s.cast_with_words(id));
    EXPECT_FALSE(s.class_can_use(id, 0));
  }
}

TEST_F(SpellsTest, SoundNames) {
  EXPECT_EQ(s.get_wav_name(heal), "sound/sp_heal.wav");
  EXPECT_EQ(s.get_wav_name(ab1), "sound/bless.wav");
}

TEST_F(SpellsTest, SpokenWordsForAWordCastingSchool) {
  EXPECT_EQ(s.get_full_spell_name(ab1, false), "ab1");  // no school casts with words yet
  common_config.set("cast_with_words_skills", "Nope,Magic");
  EXPECT_TRUE(s.cast_with_words(ab1));
  EXPECT_FALSE(s.cast_with_words(cleave));
  // Each character of the short name becomes one word: a, b and 1 give An, Bet and I. Passing true
  // asks for the plain name even in a school that casts with words.
  EXPECT_EQ(s.get_full_spell_name(ab1, false), "An Bet I");
  EXPECT_EQ(s.get_full_spell_name(ab1, true), "ab1");
  EXPECT_EQ(s.get_full_spell_name(heal, false), "Hur Ex An Lor");
  EXPECT_EQ(s.get_full_spell_name(heal, true), "Minor Heal");
  EXPECT_EQ(s.get_full_spell_name(cleave, false), "Cleave");

  EXPECT_EQ(s.get_word('z'), "Zu");
  // Digits are spoken as Roman numerals; 0 has none and stays as it is. Capitals and blanks have
  // no word.
  EXPECT_EQ(s.get_word('0'), "0");
  EXPECT_EQ(s.get_word('9'), "IX");
  EXPECT_EQ(s.get_word('A'), "");
  EXPECT_EQ(s.get_word(' '), "");
}

TEST_F(SpellsTest, SuccessChanceBrackets) {
  // The heal results follow 2.5 per skill point, cut to a whole number and held at 99: 21 gives
  // 52.5, so 52, and 40 gives 100, so 99. A spell with a requirement has no slope: ab1 jumps from
  // 0 just below 30 to 99 at 30.
  struct Case {
    int id;
    float skill;
    int chance;
  } cases[] = {
      {heal, 20, 50}, {heal, 0, 0},  {heal, 40, 99}, {heal, 21, 52},  // circle 2, no requirement
      {ab1, 30, 99},  {ab1, 29.5f, 0},                                 // requirement 30
      {cleave, 0, 99},                                                 // circle 0
  };
  for (const Case& c : cases) EXPECT_EQ(s.get_success_chance(c.id, c.skill), c.chance) << c.id << " " << c.skill;

  common_config.set("spell_levels", "1");
  // With these settings the slope is gone: circle 2 times 10.5 puts the limit at 21, so 20.9 fails
  // and 21 gets 99.
  common_config.set("spell_skill_bracket", "10.5");
  EXPECT_EQ(s.get_success_chance(heal, 20.9f), 0);
  EXPECT_EQ(s.get_success_chance(heal, 21), 99);
}

TEST_F(SpellsTest, StaffSchoolsAreReadOnce) {
  common_config.set("staff_schools", "Swords,Nope");
  EXPECT_TRUE(s.is_staff_school(sc.get_skill_nr("Swords")));
  // Nope matches no skill and resolves to -1, which then stands in the list like any other index.
  EXPECT_TRUE(s.is_staff_school(-1));
  // The first question above fixed the list, so neither the new setting nor the reload changes it.
  common_config.set("staff_schools", "Magic");
  s.load();
  EXPECT_FALSE(s.is_staff_school(sc.get_skill_nr("Magic")));
}

// A reload while players play must not leave every spell unknown: a file that cannot be
// read (gone, or a folder in its place) keeps the table as it was.
TEST_F(SpellsTest, UnreadableFileKeepsTheTableAndReportsIt) {
  const int before = s.get_num_spells();
  ASSERT_NE(-1, s.get_spell_id("heal"));
  std::filesystem::remove("dat/spells.txt");
  EXPECT_EQ(1, s.load());
  EXPECT_EQ(before, s.get_num_spells());
  EXPECT_NE(-1, s.get_spell_id("heal"));
  EXPECT_NE(dir.log().find("dat/spells.txt not found"), std::string::npos);
  // On Linux a folder can be opened for reading and fails only when read, so a test of the opening
  // alone would take it for an empty file.
  std::filesystem::create_directory("dat/spells.txt");
  EXPECT_EQ(1, s.load());
  EXPECT_NE(-1, s.get_spell_id("heal"));
}

TEST_F(SpellsTest, HighestIdIsAccepted) {
  dir.put("dat/spells.txt", "fff\ttop\t\tzap\t\t1\t1\tw\tm\tMagic\t0\t1\t1\t\tn\t0\t\t\t0\tn\n");
  s.load();
  // One line is enough for 0x1000 rows, since the table is filled up to the highest id; 0xfff is
  // still inside the limit, 0x1000 is not.
  EXPECT_EQ(s.get_num_spells(), 0x1000);
  EXPECT_EQ(s.get_spell_id("top"), 0xfff);
}

TEST(SpellFunctionTableTest, FindsTheFixedRowNames) {
  EXPECT_EQ(find_spell_function("quake"), 0);
  // Fixed numbers catch a name added or removed ahead of fireball, which the loop at the end would
  // not notice.
  EXPECT_EQ(find_spell_function("fireball"), 28);
  EXPECT_EQ(find_spell_function("script"), NUM_SPELL_FUNCTIONS - 1);
  EXPECT_TRUE(is_spell_function("lboltrch"));
  EXPECT_FALSE(is_spell_function("Heal"));  // case-sensitive
  EXPECT_FALSE(is_spell_function("heal "));
  EXPECT_FALSE(is_spell_function(""));
  // A name listed twice would fail here, since a lookup can answer only one of its rows.
  for (int row = 0; row < NUM_SPELL_FUNCTIONS; ++row)  // every name is found at its own row
    EXPECT_EQ(find_spell_function(spell_function_names[row]), row) << spell_function_names[row];
}

}  // namespace

// The lines of the login as the client reads them, and the login line it writes: the
// "INIT" and settings lines, the hot keys, the spells, the status, skills and health
// lines, the checksums of the data files.
#include <gtest/gtest.h>

#include <string>

#include "client/initial_state.h"
#include "client/login.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/net/transfer.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

// The table sizes matter to the tests: with ten spells the valid numbers are 0 to 9, and with
// three skills a skills line fills slots 0 to 2.
class StateLines : public ::testing::Test {
 protected:
  StateLines() {
    spells.rows.assign(10, spell_struct());
    sc.skills.assign(3, skill_struct());
  }
  SavedGlobals saved_;
  Player p;
};

// The sixth field, 2a4, is hexadecimal, and fields 13 and 16 to 18 carry fractions. The tests
// below rely on this order when they cut the line or push its numbers past their range.
const char* const STATUS_24 = "H 12 34 5 20 1 2a4 30 10 7 100 31 11 2.5 9 4 12.5 14.0 10.0 900 1234 3 1 6 5";

TEST_F(StateLines, InitNeedsAllTwelveFields) {
  InitLine init;
  ASSERT_TRUE(parse_init_line("INIT 3 1 1 0 250 2 1 80 Sir_Anna F 2 4", init));
  EXPECT_EQ(3, init.id);
  EXPECT_EQ(1, init.dm);
  EXPECT_EQ(250, init.skill_cap);
  EXPECT_EQ(2, init.remort);
  EXPECT_EQ(80, init.stat_cap);
  EXPECT_EQ("Sir_Anna", init.name);
  EXPECT_EQ('F', init.gender);
  EXPECT_EQ(2, init.race);
  EXPECT_EQ(4, init.cls);
  // Blank runs count as one, as the server may write several.
  EXPECT_TRUE(parse_init_line("INIT 0 0   0 0 0 0 0 0   Anna  M 0 0", init));
  // In turn: eleven fields, a letter where the eighth number belongs, an empty line, the first
  // word alone, and a wrong first word.
  for (const char* bad : {"INIT 0 0 0 0 0 0 0 0 Anna M 0", "INIT 0 0 0 0 0 0 0 x Anna M 0 0", "", "INIT",
                          "NIT 0 0 0 0 0 0 0 0 Anna M 0 0"})
    EXPECT_FALSE(parse_init_line(bad, init)) << bad;
  // A name longer than 1000 characters is cut there.
  ASSERT_TRUE(parse_init_line("INIT 0 0 0 0 0 0 0 0 " + std::string(3000, 'a') + " M 0 0", init));
  // The line was accepted, so the fields behind the name were still found: the cut shortens the
  // stored name and does not end the reading.
  EXPECT_EQ(1000u, init.name.size());
}

TEST_F(StateLines, SettingsLineNeedsElevenFields) {
  SettingsLine s;
  ASSERT_TRUE(parse_settings_line("p 1 0 1 1.500000 1.000000 50 2 1 10 1 1", s));
  EXPECT_EQ(1, s.player_levels);
  EXPECT_FLOAT_EQ(1.5f, s.stat_value);
  EXPECT_EQ(50, s.max_level);
  EXPECT_EQ(10, s.enforced_pvp_min_level);
  EXPECT_EQ(1, s.dungeon_flying);
  // Ten fields, one short of the eleven needed.
  EXPECT_FALSE(parse_settings_line("p 1 0 1 1.5 1.0 50 2 1 10 1", s));
}

TEST_F(StateLines, HotkeyLineSetsAllSixtyOrNone) {
  // 0x42 marks every slot, so a refused line that had already written some of them would be
  // noticed.
  for (Item& i : p.item_binds) i = Item(0x42);
  std::string fifty_nine, sixty;
  for (int i = 0; i < 59; ++i) fifty_nine += "1a ";
  // The blank at the end has to go because it would count as a further, empty field and bring the
  // line to the sixty it needs. The long line below keeps its blank and is accepted with 61.
  fifty_nine.pop_back();  // 59 fields
  EXPECT_FALSE(read_hotkey_line(fifty_nine, p.item_binds));
  for (const Item& i : p.item_binds) EXPECT_EQ(Item(0x42), i);
  for (int i = 0; i < 60; ++i) sixty += i == 7 ? "102.0.Old_Sword " : "1a ";  // 61 fields
  EXPECT_TRUE(read_hotkey_line(sixty, p.item_binds));
  EXPECT_EQ(Item(0x1a), p.item_binds[0]);
  EXPECT_EQ(Item(0x1a), p.item_binds[59]);
  // An entry may be a bare hexadecimal code or a longer text that starts with one:
  // "102.0.Old_Sword" gives code 0x102.
  EXPECT_EQ(Item(std::string("102.0.Old_Sword")), p.item_binds[7]);
  EXPECT_EQ(0x102u, p.item_binds[7].code);
}

// Unlike the hot keys, a spoilt line keeps what was read before the bad word. -1 is an ordinary
// value here; "x" ends the reading, so the 8 behind it lands nowhere and slots 3 and 4 keep their
// 99.
TEST_F(StateLines, SpellBindsStopAtAWordThatIsNoNumber) {
  for (int& b : p.spell_binds) b = 99;
  read_spell_binds("4 -1 7 x 8", p.spell_binds);
  EXPECT_EQ(4, p.spell_binds[0]);
  EXPECT_EQ(-1, p.spell_binds[1]);
  EXPECT_EQ(7, p.spell_binds[2]);
  EXPECT_EQ(99, p.spell_binds[3]);
  EXPECT_EQ(99, p.spell_binds[4]);
}

// Reading ends at a word, a negative number, one past the table (10 of ten spells) or one too
// large for an int, and valid numbers behind it are not learned. A repeated number is no such end:
// "2 2 4" gives 2 once and then 4.
TEST_F(StateLines, KnownSpellsStopAtTheFirstThatIsNone) {
  const struct {
    const char* line;
    std::vector<int> known;
  } cases[] = {
      {"3 7 x 9", {3, 7}}, {"", {}}, {"3 7 ", {3, 7}}, {"1 10 2", {1}}, {"5 -1 6", {5}}, {"2 2 4", {2, 4}},
      {"99999999999 1", {}},
  };
  for (const auto& c : cases) {
    // A new player for each line, so spells learned from one cannot show up in the next.
    Player fresh;
    learn_known_spells(c.line, fresh);
    EXPECT_EQ(c.known, fresh.known_spells) << c.line;
  }
}

TEST_F(StateLines, StatusLineOfTwentyFourFields) {
  // With false the position goes into the player and the two out pointers may be null.
  ASSERT_EQ(0, p.read_stats_line(STATUS_24, false, nullptr, nullptr));
  EXPECT_EQ(12, p.x);
  EXPECT_EQ(34, p.y);
  EXPECT_EQ(5, p.map_level);
  EXPECT_TRUE(p.pvp);
  EXPECT_EQ(0x2a4, p.code);
  EXPECT_EQ(31, p.reported_hp_max);
  EXPECT_FLOAT_EQ(2.5f, p.reported_ac);
  EXPECT_FLOAT_EQ(12.5f, p.str);
  EXPECT_EQ(1234, p.xp);
  EXPECT_EQ(3, p.lvl);
  EXPECT_EQ(6, p.mount_id);
  EXPECT_EQ(5, p.direction);

  // The same line read keeping the position: the position goes only to the out values.
  Player kept;
  kept.x = 1;
  kept.y = 2;
  int ox = 0, oy = 0;
  ASSERT_EQ(0, kept.read_stats_line(STATUS_24, true, &ox, &oy));
  EXPECT_EQ(1, kept.x);
  EXPECT_EQ(2, kept.y);
  EXPECT_EQ(12, ox);
  EXPECT_EQ(34, oy);
}

// The line is cut to 23 fields and the call returns 1. The position 12, 34 and the flag 1 stand at
// its start, yet the player keeps 1, 2 and false: they are taken over only from a whole line,
// while the mount, field 23, is set at once.
TEST_F(StateLines, StatusLineCutShortKeepsThePositionAndFlag) {
  std::string cut = STATUS_24;
  cut.erase(cut.rfind(' '));  // 23 fields
  p.x = 1;
  p.y = 2;
  EXPECT_EQ(1, p.read_stats_line(cut, false, nullptr, nullptr));
  EXPECT_EQ(1, p.x);
  EXPECT_EQ(2, p.y);
  EXPECT_FALSE(p.pvp);
  EXPECT_EQ(6, p.mount_id) << "the fields before the cut are taken";
  // Numbers beyond their range are held at its edge.
  ASSERT_EQ(0, p.read_stats_line("H 99999 -99999 1 0 0 1 1 1 1 1 1 1 1 1 1 1 1 1 99999999999 1 1 1 1 1", false,
                                 nullptr, nullptr));
  // These fields have the 16-bit range, and even a number too large for an int ends at the edge
  // instead of wrapping round.
  EXPECT_EQ(32767, p.x);
  EXPECT_EQ(-32768, p.y);
  EXPECT_EQ(32767, p.hunger);
}

// Each number is held to what its field can mean as it is read, so that what the client
// reckons from it (the health bar's width, the light's reach, the level-up notice) stays
// within an int: hit points to a million, bonuses and remorts to the 16-bit range.
TEST_F(StateLines, NumbersPastTheirFieldsAreHeldAtTheirEdge) {
  const std::string max = " 2147483647", min = " -2147483648";
  std::string top = "H", bottom = "H";
  // The loop counts from 0: place 5 is the hexadecimal code, and 12 and 15 to 17 are the
  // fractional fields, which get 1e30 because an int's limit would be no extreme for them. The
  // remaining places get the limits of an int.
  for (int i = 0; i < 24; ++i) {
    top += i == 5 ? " 7fffffff" : i == 12 || (i >= 15 && i <= 17) ? " 1e30" : max;
    bottom += i == 5 ? " 0" : i == 12 || (i >= 15 && i <= 17) ? " -1e30" : min;
  }
  ASSERT_EQ(0, p.read_stats_line(top, false, nullptr, nullptr));
  EXPECT_EQ(1000000, p.hp);
  EXPECT_EQ(1000000, p.reported_hp_max);
  EXPECT_EQ(32767, p.reported_mana_max);
  EXPECT_EQ(32767, p.remort_level);
  EXPECT_EQ(2147483647, p.xp) << "experience is an int on both sides";
  ASSERT_EQ(0, p.read_stats_line(bottom, false, nullptr, nullptr));
  EXPECT_EQ(-1000000, p.hp);
  EXPECT_EQ(-1000000, p.reported_hp_max);
  EXPECT_EQ(-32768, p.remort_level);

  std::string all_top = "@", all_bottom = "@";
  for (int i = 0; i < 13; ++i) {
    all_top += max;
    all_bottom += min;
  }
  // The lower edge of the bonuses is -32767, not the -32768 of the remort level above, so their
  // range is the same on both sides of zero.
  for (const auto& [line, edge] : {std::pair{all_top, 32767}, std::pair{all_bottom, -32767}}) {
    p.read_health_line(line);
    for (const int bonus : {p.ac_bonus, p.dmg_bonus, p.thaco_bonus, p.str_bonus, p.dex_bonus, p.intel_bonus,
                            p.sight_bonus, p.health_bonus, p.mana_bonus, p.load_bonus})
      EXPECT_EQ(edge, bonus) << line;
  }
}

// The second argument chooses the list: false fills skills, true fills skill_bonus.
TEST_F(StateLines, SkillsLines) {
  p.read_skills_string("10.50:20.00:30.25:", false);
  EXPECT_FLOAT_EQ(10.5f, p.skills[0]);
  EXPECT_FLOAT_EQ(30.25f, p.skills[2]);
  // A 5 is put in so that the 0 below proves the missing piece was written as 0 and not merely
  // left alone.
  p.skills[2] = 5;
  p.read_skills_string("1.00:", false);  // fewer pieces than skills: the rest is 0
  EXPECT_FLOAT_EQ(1.0f, p.skills[0]);
  EXPECT_EQ(0.0f, p.skills[1]);
  EXPECT_EQ(0.0f, p.skills[2]);
  p.read_skills_string("0.00:1.50:nan:", true);
  EXPECT_FLOAT_EQ(1.5f, p.skill_bonus[1]);
  EXPECT_EQ(0.0f, p.skill_bonus[2]) << "no number is a number";

  // Any length: more pieces than skills, more skills than the lists hold.
  std::string long_line;
  while (long_line.size() < 5000) long_line += "7.00:";
  // There are now more skills than slots, so the reader has to stop at the size of the lists and
  // not at the number of skills. The last slot must still be filled.
  sc.skills.assign(MAX_SKILLS + 50, skill_struct());
  p.read_skills_string(long_line, false);
  EXPECT_FLOAT_EQ(7.0f, p.skills[MAX_SKILLS - 1]);
  p.read_skills_string(std::string(5000, ':'), true);
  EXPECT_EQ(0.0f, p.skill_bonus[MAX_SKILLS - 1]);
}

TEST_F(StateLines, HealthLine) {
  // Old values the line does not repeat: buff 4, blindness and the block perk must all be gone
  // after it is read.
  p.my_buffs[4] = 9;
  p.health[HN_BLIND] = 5;
  p.perks[PERK_BLOCK] = true;
  // Thirteen numbers come first (light 3, then bonuses from 1 upwards), then one letter per perk,
  // the buffs as b<number>=<value> up to "B", and nine cool-offs. What follows are pairs of health
  // number and value: "0 30" poisons with 30, and "33 -1" sets the wound to -1.
  p.read_health_line("@ 3 1 2 3 4 5 6 7 8 9 1 11 2 ynnnnnnnnnnnnnnnny b7=20 b8=-1 B 1 2 3 4 5 6 7 8 9 0 30 33 -1");
  EXPECT_EQ(3, p.light);
  EXPECT_EQ(1, p.ac_bonus);
  EXPECT_EQ(9, p.mana_bonus);
  EXPECT_TRUE(p.large);
  EXPECT_EQ(11, p.load_bonus);
  EXPECT_TRUE(p.perks[PERK_LYCAN_IMMUNITY]);
  EXPECT_FALSE(p.perks[PERK_BLOCK]);
  EXPECT_TRUE(p.perks[PERK_VAMPIRE]);
  EXPECT_EQ((std::map<int, int>{{7, 20}, {8, -1}}), p.my_buffs);
  EXPECT_EQ(9, p.cooloffs[8]);
  EXPECT_EQ(30, p.health[HN_POISONED]);
  EXPECT_EQ(-1, p.health[HN_WOUNDED]);
  EXPECT_EQ(0, p.health[HN_BLIND]);

  // Thirteen zeros, eighteen 'n', "B", nine zeros, no statuses: everything cleared.
  p.read_health_line("@ 0 0 0 0 0 0 0 0 0 0 0 0 0 nnnnnnnnnnnnnnnnnn B 0 0 0 0 0 0 0 0 0");
  EXPECT_TRUE(p.my_buffs.empty());
  for (short h : p.health) EXPECT_EQ(0, h);
  for (bool perk : p.perks) EXPECT_FALSE(perk);

  // A cut line changes only what came before the cut, but no stale status survives.
  p.health[HN_BLIND] = 5;
  p.my_buffs[1] = 1;
  // Only light and the armour bonus are in the line. Statuses and buffs are emptied even though
  // the reading never gets as far as their part.
  p.read_health_line("@ 4 5");
  EXPECT_EQ(4, p.light);
  EXPECT_EQ(5, p.ac_bonus);
  EXPECT_EQ(0, p.dmg_bonus);
  EXPECT_EQ(0, p.health[HN_BLIND]);
  EXPECT_TRUE(p.my_buffs.empty());
  // Status pairs stop at a number that is no health number.
  p.read_health_line("@ 0 0 0 0 0 0 0 0 0 0 0 0 0 nnnnnnnnnnnnnnnnnn B 0 0 0 0 0 0 0 0 0 2 3 63 4 5 6");
  // "2 3" is stored, 63 is no health number and ends the reading, so "5 6" is not applied.
  // Skipping just the bad pair would leave 6 in slot 5.
  EXPECT_EQ(3, p.health[2]);
  EXPECT_EQ(0, p.health[5]);
}

TEST_F(StateLines, ChecksumLineListsEveryDataFileInOrder) {
  // The folder becomes the working directory, since the shared files are written and summed by
  // relative names.
  TempDir dir(true);
  std::filesystem::create_directories(dir.file("dat"));
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i)
    if (std::string(shared_data_files[i]) != "dat/cards.txt") spit(shared_data_files[i], "123456789");
  // CRC-32/BZIP2 of "123456789" is 0xfc891918.
  std::string expected = "Y ";
  // The one file left out, dat/cards.txt, still takes its place in the line, as ffffffff, so the
  // position of each sum goes on naming its file. Colons stand only between the sums.
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i) {
    if (i) expected += ':';
    expected += std::string(shared_data_files[i]) == "dat/cards.txt" ? "ffffffff" : "fc891918";
  }
  EXPECT_EQ(expected, checksum_line());
}

TEST(LoginLine, NineteenWordsOrNone) {
  LoginLineWords w;
  w.account = "tester1";
  w.password = "tester1-pw";
  w.character = "Anna";
  w.program_name = "drel";
  w.machine = "1A2B";
  const std::optional<std::string> plain = build_login_line(w);
  ASSERT_TRUE(plain);
  // Words not set are sent as "x", which keeps the count at nineteen and every later word in its
  // place.
  EXPECT_EQ("C 540 tester1 tester1-pw Anna x drel 1A2B x x x 0 0 0 x 0 0 0 0", *plain);

  w.new_character = true;
  w.avatar = 0x200;
  w.cls = 3;
  w.gender = 'F';
  w.race = 2;
  w.hidden = 1;
  w.dm_password = "secret";
  // The avatar is written in hexadecimal, so 0x200 becomes "200". The race comes last, after the
  // hidden flag, and not beside class and gender.
  EXPECT_EQ("C 540 tester1 tester1-pw Anna secret drel 1A2B x x x 1 200 3 F 0 0 1 2", *build_login_line(w));

  // Each case spoils one word of a copy of the valid line through a member pointer. A blank or tab
  // would split a word in two and an empty one would vanish, and either would shift the words
  // behind it.
  struct Bad {
    const char* name;
    std::string LoginLineWords::*word;
    const char* value;
  } bad[] = {{"empty account", &LoginLineWords::account, ""},
             {"blank in the password", &LoginLineWords::password, "two words"},
             {"tab in the character", &LoginLineWords::character, "An\tna"},
             {"empty character", &LoginLineWords::character, ""},
             {"empty dm password", &LoginLineWords::dm_password, ""}};
  for (const Bad& b : bad) {
    LoginLineWords v = w;
    v.*(b.word) = b.value;
    EXPECT_FALSE(build_login_line(v)) << b.name;
  }
  // Only the part after the last slash counts, and a blank in it becomes an underscore so that it
  // stays one word.
  EXPECT_EQ("drel", program_name_word("/games/x/drel"));
  EXPECT_EQ("my_drel", program_name_word("/a b/my drel"));
}

}  // namespace

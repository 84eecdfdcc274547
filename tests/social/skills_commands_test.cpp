// The skill and stat commands through the real server, on a test server with remort at
// level 30, three stat orbs a level and PvP enforced from level 10, whose town is a
// capture-the-flag level: lowering, limiting and transferring skills, capping stats,
// remort and the two re-specialisations, and what the test server allows.
#include <gtest/gtest.h>

#include <string>

#include "tests/social/player_commands.h"

namespace {

using talk::Lines;

// Every test starts from the same Anna on a server of its own, so the numbers set up here are the
// ones the replies below are worked out from. Tests change her through lua() and read her back
// through state().
class SkillsCommands : public PlayerCommands {
 protected:
  // The feature file is changed before start_with(), so that the server finds the marker when it
  // loads the town. The old text is written back in front of the new row, because spit() is given
  // the whole content.
  void SetUp() override {
    // The town's bind point stays; a capture-the-flag marker joins it.
    const std::string features = server_.path("smaps/lvl001.fea");
    spit(features, slurp(features) + "T 29 1 1 0 0 0 0\n");
    start_with({{"server_id", "A"},
                {"remort", "30"},
                {"enable_remort", "1"},
                {"level_up_orbs", "3"},
                {"enforced_pvp", "1"},
                {"enforced_pvp_min_level", "10"}});
    enter("Anna", "tester1");
    // Skill 0 is swords and skill 1 maces. 37.9 has a fraction to lose, 0.5 lies below the 1% a
    // transfer needs, and the stats add up to 30 + 30 + 40 = 100, the total the respec rows must
    // match.
    lua("Anna", "p:set_skill(0, 37.9) p:set_skill(1, 0.5) p:set_str(30) p:set_dex(30) p:set_intel(40)");
  }
  std::string state(const std::string& expression) { return lua_value("Anna", expression); }
};

// The table runs first and must leave the swords skill as it was, limits included: setting a limit
// of 50 is undone by 100, the top of the range, which takes the skill off the list of limits
// again.
TEST_F(SkillsCommands, SkillsAreTrimmedLimitedAndTransferred) {
  // A skill can be trimmed only to its whole part at most: 37.9 allows 37, so 38 is refused. Names
  // with a space are written with an underscore, as heavy_armour is.
  expect_each("Anna", {
      {"/trimskill", {"M /trimskill ", "M usage: trimskill <skill name> <new skill value>",
                      "M Use /listskills to display skill names.", "M eg: /trimskill magery 50   will set your magery to 50."}},
      {"/trimskill nosuch 5", {"M /trimskill nosuch 5", "M skill 'nosuch' not found!"}},
      {"/trimskill swords 38", {"M /trimskill swords 38", "M You may only trim swords to 37!"}},
      {"/limitskill swords 101", {"M /limitskill swords 101", "M The skill limit must be between 0 and 100 inclusive."}},
      {"/limitskill swords 50", {"M /limitskill swords 50", "M swords limited to 50."}},
      {"/limitskill", {"M /limitskill ", "M usage: limitskill <skill name> <max skill value>",
                       "M Use /listskills to display skill names.", "M eg: '/limitskill magery 50' will cap your magery to 50.",
                       "M Substitute spaces in the skill names with underscores!", "M Your current limits ...", "M swords: 50"}},
      {"/limitskill swords 100", {"M /limitskill swords 100", "M swords limited to 100."}},
      {"/limitskill heavy_armour 100", {"M /limitskill heavy_armour 100", "M heavy_armour limited to 100."}},
      {"/limitskill", {"M /limitskill ", "M usage: limitskill <skill name> <max skill value>",
                       "M Use /listskills to display skill names.", "M eg: '/limitskill magery 50' will cap your magery to 50.",
                       "M Substitute spaces in the skill names with underscores!", "M Your current limits ...",
                       "M No limits currently in place."}},
      {"/transferskill swords", {"M /transferskill swords", "M Requires empty soulbound skill scroll in inventory."}},
  });
  // 37.9 has no exact single-precision form, so this is how the stored value prints. It shows that
  // neither the refused trims nor the limits changed the skill.
  EXPECT_EQ("37.900001525879", state("p:get_raw_skill(0)"));
  // Trimming to the value itself is accepted (and keeps the fraction off).
  EXPECT_TRUE(has_line_starting(raw("Anna", "/trimskill swords 37"), "S 0 37.000"));
  // The trim took the fraction, so 37.9 is set again. With two scrolls, one is left blank after
  // the transfer, and the refused maces row must not use any up.
  lua("Anna", "p:set_skill(0, 37.9) local scroll = Item(0x80a) set_no_drop(scroll) give_item(id, scroll, 2)");
  expect_each("Anna", {
      {"/transferskill maces", {"M /transferskill maces", "M You may only transfer a skill you have at least 1% in!"}},
      {"/transferskill swords", {"M /transferskill swords", "M Skill transferred!"}},
  });
  // 37 is 2 * 16 + 5: material 5, magic kind 2, the skill in the modifier.
  EXPECT_EQ("1", state("get_player_item_qty(id, (function() local s = make_code(0x80a, 5, 2, 0) set_no_drop(s) "
                       "return s end)())"));
  // Written and blank scrolls share the base code, so it still counts 2; without the written one
  // found above, one blank remains.
  EXPECT_EQ("1", state("get_item_basecode_qty(id, 0x80a, false) - 1"));
  // The whole skill is gone, though the scroll carries only 37: the 0.9 is lost in the transfer.
  EXPECT_EQ("0", state("p:get_raw_skill(0)"));

  // The echo, a heading and all the names on a single line make three. Only the start of that line
  // is compared, which leaves the rest of the list free to change.
  const Lines listed = type("Anna", "/listskills");
  ASSERT_EQ(3u, listed.size());
  EXPECT_EQ("M Skillnames for use with /trimskill:", listed[1]);
  EXPECT_EQ(0u, listed[2].find("M swords, maces, daggers, "));
  const Lines mine = type("Anna", "/myskills");
  EXPECT_EQ(0u, mine.back().find("M Max class points              : ")) << mine.back();
}

TEST_F(SkillsCommands, StatsAreCappedAndSpreadAnew) {
  // The usage text is spelt out once here. The reply to a wrong stat name adds a sixth line with
  // the limits in force.
  const Lines limit_usage = {"M usage: limitstat <stat name> <limit>", "M stats names are str, dex, and int",
                             "M The minimum you can limit a stat to is 25.",
                             "M setting a stat limit to 0 will disable the limiter on that stat",
                             "M eg: /limitstat str 150   will limit your strength to 150."};
  // A limit of 10 is raised to the minimum of 25, but 0 is kept as 0 because it switches the
  // limiter off. Stat names are case-sensitive: STR only brings the usage, whose last line shows
  // the 25 still standing.
  expect_each("Anna", {
      {"/limitstat str 10", {"M /limitstat str 10", "M str capped to 25."}},
      {"/limitstat STR 10", {"M /limitstat STR 10", limit_usage[0], limit_usage[1], limit_usage[2], limit_usage[3],
                             limit_usage[4], "M Your current limits are: str=25, dex=0, int=0"}},
      {"/limitstat str 0", {"M /limitstat str 0", "M str capped to 0."}},
      {"/remort 25 25 25", {"M /remort 25 25 25", "M You must be level 30 to remort!"}},
  });
  lua("Anna", "p.lvl = 35");
  // 20 + 25 + 25 is exactly 70, so only the minimum can refuse it; 25 + 25 + 25 keeps the minimum
  // but makes 75. Neither remort goes through, so Anna still has her 100 points for the respec
  // rows. There 2147483647 twice plus 102 is 4294967396, which in 32 bits would come out as 100
  // and pass.
  expect_each("Anna", {
      {"/remort", {"M /remort ", "M If you remort, you will have 70 points to spend on stats.",
                   "M To actually remort, type /remort STR DEX INT",
                   "M where STR=points you want to spend on strength, DEX=points you want to spend on dexterity, etc. "
                   "STR+DEX+INT must add up to 70 or the remort will fail! REMORTING IS IRREVERSIBLE!",
                   "M eg: /remort 30 40 50"}},
      {"/remort 20 25 25", {"M /remort 20 25 25", "M Remort failed: Each new stat must be a minimum of 25!"}},
      {"/remort 25 25 25", {"M /remort 25 25 25", "M Remort failed: You must spend exactly 70 on your new stats!"}},
      // The test server asks no certificate; the total is 30 + 30 + 40.
      {"/respec", {"M /respec ", "M usage: /respec str dex int",
                   "M You have 100 stat points to distribute. Minimum value per stat is 25."}},
      // Summed wide, these do not wrap round to the total.
      {"/respec 2147483647 2147483647 102", {"M /respec 2147483647 2147483647 102",
                                             "M You have 100 stat points to distribute. Your desired total was 4294967396."}},
      {"/respec 20 40 40", {"M /respec 20 40 40", "M Minimum stat is 25!"}},
      {"/respec 25 25 49", {"M /respec 25 25 49", "M You have 100 stat points to distribute. Your desired total was 99."}},
      {"/respec 25 35 40", {"M /respec 25 35 40", "M Done."}},
  });
  // Only the last respec row keeps both rules, 25 + 35 + 40 = 100 with no stat under 25, and its
  // values are now hers.
  EXPECT_EQ("25 35 40", state("p:get_float_str() .. ' ' .. p:get_float_dex() .. ' ' .. p:get_float_intel()"));
  // One below the level that /respec2 asks for, to test the edge.
  lua("Anna", "p.lvl = 38");
  EXPECT_EQ((Lines{"M /respec2 25 25 25", "M Minimum level 39!"}), type("Anna", "/respec2 25 25 25"));
  // A refused /respec2 leaves the level alone.
  EXPECT_EQ("38", state("p.lvl"));
}

TEST_F(SkillsCommands, WhatTheTestServerAndItsTownAllow) {
  // Level 12 is past the enforced_pvp_min_level of 10 given in SetUp, so "/pvp 0" meets the
  // enforced rule. The /bind refusal comes from the marker added to the town there.
  lua("Anna", "p.lvl = 12");
  expect_each("Anna", {
      {"/pvp 0", {"M /pvp 0", "M \x13This server has enforced PvP after level 10, making this command redudant once you hit level 10!",
                  "M You are flagged for pvp, This cannot be disabled."}},
      {"/bind", {"M /bind ", "M You can't bind to this level."}},
      {"/sendcoins 1", {"M /sendcoins 1", "M Not on alpha!"}},
      {"/race 1", {"M /race 1", "M \x13Your race has been changed to Elf - relog immediately!"}},
  });
  // An unknown race number brings the usage and the list of races, and changes nothing: the race
  // read at the end is still the 1 set by the last row above.
  const Lines races = type("Anna", "/race 99");
  ASSERT_EQ(3u, races.size());
  EXPECT_EQ("M usage: race <racenum>", races[1]);
  EXPECT_EQ(0u, races[2].find("M Human=0, Elf=1, ")) << races[2];
  EXPECT_EQ("1", state("p.race"));
}

}  // namespace

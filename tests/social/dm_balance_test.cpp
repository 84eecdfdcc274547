// The balance tools through the real server: the name search, damage rates beside a creature
// and the loot split's refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/social/dm_commands_fixture.h"

namespace staff {
namespace {

TEST_F(DmCommands, SearchFindsItemAndCreatureNamesWhateverTheCase) {
  const Lines found = type("Dora", "/search SWORD");
  ASSERT_GE(found.size(), 2u) << testing::PrintToString(found);
  const std::regex line("M [0-9a-f]{3,} .*sword.*", std::regex::icase);
  for (size_t i = 1; i < found.size(); ++i) EXPECT_TRUE(std::regex_match(found[i], line)) << found[i];
  EXPECT_EQ((Lines{echo("/search Horse"), "M 221 a_horse"}), type("Dora", "/search Horse"));
  EXPECT_EQ((Lines{echo("/search"), "M Usage: /search nameOfItemOrMonster"}), type("Dora", "/search"));
  EXPECT_EQ(Lines{echo("/search no such thing")}, type("Dora", "/search no such thing"));
}

TEST_F(DmCommands, DamageRatesNeedACreatureBesideAndTheLootSplitAStockedOne) {
  type("Dora", "/tele 5 2");
  expect_each("Dora", {
                          {"/dps", {echo("/dps")}},
                          {"/peakdps", {echo("/peakdps")}},
                          {"/pvplootsplit", {echo("/pvplootsplit"), "M You must be possessing the pvp loot chest and it must have stock!"}},
                      });
  const int horse = spawned_id(type("Dora", "/spawn 221 1 n"));
  ASSERT_GE(horse, 100);
  type("Dora", "/send " + std::to_string(horse) + " 6 2");
  const Lines dps = type("Dora", "/dps");
  ASSERT_EQ(4u, dps.size()) << testing::PrintToString(dps);
  EXPECT_EQ(0u, dps[1].rfind("M weapon=", 0));
  EXPECT_EQ(0u, dps[2].rfind("M wep delay=", 0));
  EXPECT_TRUE(std::regex_match(dps[3], std::regex("M dps=[0-9]+"))) << dps[3];
  // A horse without stock is no loot chest.
  ASSERT_EQ(0u, type("Dora", "/poss").back().rfind("M Possessed ", 0));
  EXPECT_EQ("M You must be possessing the pvp loot chest and it must have stock!", type("Dora", "/pvplootsplit").back());
  type("Dora", "/kill");
  type("Dora", "/tele 10 6");
}

// The sweep rolls 346 x 801 x 20 hits in one pass of the server loop: about ten seconds
// under the sanitizers, too long for every run of the suite. Run it with
// --gtest_also_run_disabled_tests after a change to the balance tools.
TEST_F(DmCommands, DISABLED_PeakdpsWritesItsSheetInTheWorkingFolderAndLeavesHimAsHeWas) {
  type("Dora", "/tele 5 2");
  const int horse = spawned_id(type("Dora", "/spawn 221 1 n"));
  ASSERT_GE(horse, 100);
  type("Dora", "/send " + std::to_string(horse) + " 6 2");
  // A name that would climb out of the folder.
  type("Dora", "/poss");
  type("Dora", "/sn ../x");
  type("Dora", "/release");
  type("Dora", "/send " + std::to_string(horse) + " 5 1");
  const Lines before = type("Dora", "/dps");
  // The whole sweep runs in one pass of the server loop.
  const Lines sweep = type("Dora", "/peakdps", 120000);
  ASSERT_GE(sweep.size(), 3u) << testing::PrintToString(sweep);
  EXPECT_EQ("M Done.", sweep.back());
  EXPECT_EQ(0u, sweep[1].rfind("M w=", 0)) << sweep[1];
  const std::string sheet = slurp(server_path("dps ___x.csv"));
  EXPECT_EQ(0u, sheet.rfind("weapon,mob,ttlstat,peak dps, str, dex, si, as, sk\n", 0)) << sheet;
  EXPECT_EQ(sweep.size() - 2, static_cast<size_t>(std::count(sheet.begin(), sheet.end(), '\n')) - 1);
  // His weapon and its delay are his own again.
  const Lines after = type("Dora", "/dps");
  ASSERT_EQ(4u, after.size());
  EXPECT_EQ(before[1], after[1]);
  EXPECT_EQ(before[2], after[2]);
  type("Dora", "/poss");
  type("Dora", "/kill");
  type("Dora", "/tele 10 6");
}

}  // namespace
}  // namespace staff

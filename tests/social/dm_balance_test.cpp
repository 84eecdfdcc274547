// The balance tools through the real server: the name search, damage rates beside a creature,
// the sweep of every weapon and the loot split of the yard's prize coffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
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

// The sweep rolls 346 x 801 x 20 hits in one pass of the server loop, about ten seconds under
// the sanitizers: CTest runs it as a share of its own (tests/CMakeLists.txt).
TEST_F(DmCommands, PeakdpsWritesItsSheetInTheWorkingFolderAndLeavesHimAsHeWas) {
  type("Dora", "/tele 5 2");
  const int horse = spawned_id(type("Dora", "/spawn 221 1 n"));
  ASSERT_GE(horse, 100);
  type("Dora", "/send " + std::to_string(horse) + " 6 2");
  // A name that would climb out of the folder.
  type("Dora", "/poss");
  type("Dora", "/sn ../x");
  type("Dora", "/release");
  type("Dora", "/send " + std::to_string(horse) + " 5 1");
  // The rates, the sweep, the horse sent back beside him (it may wander meanwhile) and the
  // rates again, on one line. The sweep runs in steps over many passes of the server loop:
  // the commands after it wait for its end, and so does his next line (the mark that ends
  // what the line brought him).
  const std::string back = "/send " + std::to_string(horse) + " 5 1";
  const Lines got = type("Dora", "/dps;/peakdps;" + back + ";/dps", 120000);
  ASSERT_GE(got.size(), 13u) << testing::PrintToString(got);
  EXPECT_EQ(echo("/dps"), got[0]);
  EXPECT_EQ(echo("/peakdps"), got[4]);
  EXPECT_EQ("M Sweeping every weapon: a few seconds...", got[5]);
  const auto done = std::find(got.begin(), got.end(), "M Done.");
  ASSERT_NE(got.end(), done) << testing::PrintToString(got);
  const size_t weapons = static_cast<size_t>(done - got.begin()) - 6;
  for (size_t i = 6; i < 6 + weapons; ++i) EXPECT_EQ(0u, got[i].rfind("M w=", 0)) << got[i];
  ASSERT_NE(got.end(), done + 1);
  EXPECT_EQ(echo(back), *(done + 1));
  const std::string sheet = slurp(server_path("dps ___x.csv"));
  EXPECT_EQ(0u, sheet.rfind("weapon,mob,ttlstat,peak dps, str, dex, si, as, sk\n", 0)) << sheet;
  EXPECT_EQ(weapons, static_cast<size_t>(std::count(sheet.begin(), sheet.end(), '\n')) - 1);
  // His weapon and its delay are his own again.
  const auto again = std::find(done, got.end(), echo("/dps"));
  ASSERT_GE(got.end() - again, 3) << testing::PrintToString(got);
  EXPECT_EQ(got[1], *(again + 1));
  EXPECT_EQ(got[2], *(again + 2));
  type("Dora", "/poss");
  type("Dora", "/kill");
  type("Dora", "/tele 10 6");
}

constexpr int POOLS = 7;
// Item name -> units in each pool, from the pool files of the server's "etc" folder.
using Pools = std::map<std::string, std::array<int, POOLS>>;

std::string pool_file(int pool) { return "etc/pool" + std::to_string(pool) + ".txt"; }

Pools read_pools(const std::string& server_folder) {
  Pools pools;
  for (int pool = 0; pool < POOLS; ++pool) {
    std::ifstream in(server_folder + "/" + pool_file(pool));
    std::string line;
    while (std::getline(in, line)) {
      const size_t x = line.rfind(" x ");
      const bool counted = x != std::string::npos && line.find_first_not_of("0123456789", x + 3) == std::string::npos;
      pools[counted ? line.substr(0, x) : line][static_cast<size_t>(pool)] += counted ? std::stoi(line.substr(x + 3)) : 1;
    }
  }
  return pools;
}

Lines wrote_each_pool() {
  Lines lines{"M /pvplootsplit "};
  for (int pool = 0; pool < POOLS; ++pool) lines.push_back("M wrote pool " + std::to_string(pool));
  return lines;
}

TEST_F(DmCommands, LootSplitOfPlainGoodsWritesSevenEmptyPools) {
  for (int pool = 0; pool < POOLS; ++pool) spit(server_path(pool_file(pool)), "left from before\n");
  // The town's trader sells plain goods only.
  ASSERT_TRUE(dora_to_level(5, 14, 1));
  ASSERT_EQ("M Possessed Marta the trader!", type("Dora", "/poss").back());
  EXPECT_EQ(wrote_each_pool(), type("Dora", "/pvplootsplit"));
  for (int pool = 0; pool < POOLS; ++pool) EXPECT_EQ("", slurp(server_path(pool_file(pool)))) << pool;
  type("Dora", "/release");
  ASSERT_TRUE(dora_to_level(10, 6, 4));
}

// The coffer holds 200 of each longsword (level requirements 1, 19, 47, 75, 103) and 500 gold.
TEST_F(DmCommands, LootSplitOfThePrizeCofferPoolsEachUnitByItsLevel) {
  type("Dora", "/tele 18 11");
  ASSERT_EQ("M Possessed Prize coffer!", type("Dora", "/poss").back());
  EXPECT_EQ(wrote_each_pool(), type("Dora", "/pvplootsplit"));
  const Pools pools = read_pools(server_path(""));
  type("Dora", "/release");
  type("Dora", "/tele 10 6");
  // Gold is no prize; five longswords are.
  ASSERT_EQ(5u, pools.size()) << testing::PrintToString(pools);
  // name, the pools a unit may reach, whether a unit may fall out of every pool
  struct Case {
    const char* name;
    int highest_pool;
    bool all_kept;
  };
  for (const Case& c : {Case{"silver longsword", 0, false}, Case{"longsword + 2", 1, false}, Case{"longsword + 4", 4, false},
                        Case{"longsword + 6", 6, true}, Case{"longsword + 8", 6, true}}) {
    const auto found = pools.find(c.name);
    ASSERT_NE(pools.end(), found) << c.name << " " << testing::PrintToString(pools);
    const std::array<int, POOLS>& units = found->second;
    int total = 0;
    for (int pool = 0; pool < POOLS; ++pool) {
      total += units[static_cast<size_t>(pool)];
      if (pool > c.highest_pool) EXPECT_EQ(0, units[static_cast<size_t>(pool)]) << c.name << " in pool " << pool;
    }
    if (c.all_kept)
      EXPECT_EQ(200, total) << c.name;
    else
      EXPECT_TRUE(total > 0 && total < 200) << c.name << " " << total;
  }
  // Half of the units of level 103 go straight to the top pool; the draw spreads the rest.
  EXPECT_GT(pools.at("longsword + 8")[6], 70);
}

}  // namespace
}  // namespace staff

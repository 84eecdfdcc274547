// Possessing and reshaping creatures, and spawning them, through the real server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/strings.h"
#include "tests/social/dm_commands_fixture.h"
#include "world/view/view_lines.h"

namespace staff {
namespace {

TEST_F(DmCommands, APossessedCreatureGoesWhereTheDungeonMasterGoes) {
  type("Dora", "/tele 6 14");
  // Release always clears the possession, also with nothing possessed.
  expect_each("Dora", {
                          {"/release", {echo("/release"), "M Couldn't get Monster ptr to release!"}},
                          {"/poss", {echo("/poss"), "M No NPC there!"}},
                          {"/setname Hopper", {echo("/setname Hopper"), "M You must be possessing a creature to set its name!"}},
                          {"/sc 211", {echo("/sc 211"), "M You must be possessing a creature to chg its code!"}},
                          {"/setpet {Anna}", {echo("/setpet {Anna}"), "M You must be possessing a creature to set it as a pet!"}},
                      });
  const Lines spawned = type("Dora", "/spawn 221 1 n");
  const int horse = spawned_id(spawned);
  ASSERT_GE(horse, 100) << testing::PrintToString(spawned);
  // Right beside him (it may have been made a few squares off).
  type("Dora", "/send " + std::to_string(horse) + " 7 14");
  const Lines possessed = type("Dora", "/poss");
  ASSERT_EQ(2u, possessed.size()) << testing::PrintToString(possessed);
  EXPECT_EQ(0u, possessed[1].rfind("M Possessed ", 0)) << possessed[1];
  expect_each("Dora", {
                          {"/possess", {echo("/possess"), "M You are already possessing a creature!"}},
                          {"/setname Hopper", {echo("/setname Hopper"), "M Name set to \"Hopper\"."}},
                          {"/so", {echo("/so"), "M usage: setowner <new owner name>"}},
                          {"/so Anna", {echo("/so Anna"), "M Owner set to \"Anna\"."}},
                          {"/sa", {echo("/sa"), "M usage: setalign [g/e/n]"}},
                          {"/sa n", {echo("/sa n"), "M set to n"}},
                          {"/setcode zz", {echo("/setcode zz"), "M usage: setcode [code]"}},
                          {"/setcode -5", {echo("/setcode -5"), "M usage: setcode [code]"}},
                          {"/setcode 21b", {echo("/setcode 21b"), "M set to 21b - now move to update map."}},
                          {"/setpet", {echo("/setpet"), "M usage: setpet <owner id>"}},
                          {"/setpet {free}", {echo("/setpet {free}"), "M ID out of range or not used."}},
                          {"/setacmerch", {echo("/setacmerch"), "M done"}},
                      });
  // Across the yard; the creature goes with him and stays when he lets it go.
  type("Dora", "/tele 12 8");
  expect_each("Dora", {{"/r", {echo("/r"), "M released!"}}});
  // He stepped north of it: it is beside him again, under its new name.
  expect_each("Dora", {{"/poss", {echo("/poss"), "M Possessed Hopper!"}}, {"/release", {echo("/release"), "M released!"}}});
  // The horse would roam the yard: it goes.
  remove_creatures({horse});
  type("Dora", "/tele 10 6");
}

TEST_F(DmCommands, SpawnMakesCreaturesOfACodeOrAFamilyAndStopsAtAHundred) {
  type("Dora", "/tele 27 7");
  // No arguments: one human of code 200, evil by default.
  std::vector<int> made = spawned_ids(type("Dora", "/spawn"));
  EXPECT_EQ(1u, made.size());
  // A family is drawn anew for each creature.
  const std::vector<int> folk = spawned_ids(type("Dora", "/spawn 3 3 n"));
  EXPECT_EQ(3u, folk.size());
  made.insert(made.end(), folk.begin(), folk.end());
  expect_each("Dora", {
                          {"/spawn 221 0", {echo("/spawn 221 0")}},
                          {"/spawn 221 -7", {echo("/spawn 221 -7")}},
                          // Not a creature's code: no creature, and the count ends at a hundred.
                          {"/spawn 512 2000000000", {echo("/spawn 512 2000000000")}},
                      });
  // A code beyond 32 bits is no code: as with none, one human of code 200.
  const std::vector<int> defaulted = spawned_ids(type("Dora", "/spawn ffffffffff 2000000000"));
  EXPECT_EQ(1u, defaulted.size());
  made.insert(made.end(), defaulted.begin(), defaulted.end());
  EXPECT_TRUE(server().wait_for_log("DM command (Dora) [spawn] [512 2000000000]"));
  // The yard is left as it was for the other tests.
  remove_creatures(made);
  type("Dora", "/tele 10 6");
}

// The creatures the view lines of a kind ('F' a whole square, 'G' entries added) show.
std::vector<int> creatures_in_view_lines(const Lines& lines, char kind) {
  std::vector<int> ids;
  for (const std::string& line : lines) {
    if (line.size() < 2 || line[0] != kind || !std::isdigit(static_cast<unsigned char>(line[1]))) continue;
    std::vector<std::string> entries;
    split(line, std::string(1, RECORD_SEPARATOR), entries);
    // After the count, the entries; the last one, "R x y level", is the player's position.
    for (size_t i = 1; i < entries.size(); ++i)
      if (entries[i].rfind("R ", 0) != 0)
        if (const int id = decode_b222(entries[i].substr(0, entries[i].find(' '))); id >= 0) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A spawn shows what it made and nothing more: Dora and Anna, who see the squares, get the
// new creatures added to their pictures, not their whole squares sent again.
TEST_F(DmCommands, ASpawnShowsTheCreaturesItMadeAndNotTheWholeSquareAgain) {
  type("Dora", "/tele 6 9");
  heard("Anna");
  const Lines dora = say("Dora", "/spawn 221 2 n");
  const Lines anna = heard("Anna");
  std::vector<int> made = spawned_ids(dora);
  ASSERT_EQ(2u, made.size()) << testing::PrintToString(dora);
  std::sort(made.begin(), made.end());
  for (const Lines* lines : {&dora, &anna}) {
    EXPECT_EQ(std::vector<int>{}, creatures_in_view_lines(*lines, 'F')) << testing::PrintToString(*lines);
    EXPECT_EQ(made, creatures_in_view_lines(*lines, 'G')) << testing::PrintToString(*lines);
  }
  remove_creatures(made);
  type("Dora", "/tele 10 6");
}

// The yard's own creatures wait on their squares east of the staff's square, whatever time
// the other tests of the suite took: the goat (south east of 13,8) and a training dummy of
// either kind (both beside 17,7).
TEST_F(DmCommands, TheYardsGoatAndTrainingDummiesStayOnTheirSquares) {
  type("Dora", "/tele 13 8");
  EXPECT_EQ("M Possessed hedge goat!", type("Dora", "/poss").back());
  type("Dora", "/release");
  type("Dora", "/tele 17 7");
  const std::string dummy = type("Dora", "/poss").back();
  EXPECT_TRUE(dummy == "M Possessed straw dummy!" || dummy == "M Possessed straw dummy padded!") << dummy;
  type("Dora", "/release");
  type("Dora", "/tele 10 6");
}

}  // namespace
}  // namespace staff

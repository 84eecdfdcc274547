// Administering players through the real server: staff kills, resurrection, pardons and
// bars, attributes, skills, titles, health numbers, races and quest tokens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "tests/social/dm_commands_fixture.h"

namespace staff {
namespace {

// The number of the spell the server's `spell_kill` names (deathtouch), from the spell list.
int deathtouch_id(const std::string& spells_file) {
  std::istringstream in(slurp(spells_file));
  for (std::string line; std::getline(in, line);) {
    if (line.find("\tdeathtouch\t") != std::string::npos) return static_cast<int>(std::strtol(line.c_str(), nullptr, 16));
  }
  return -1;
}

TEST_F(DmCommands, AStaffKillIsACombatDeathWithTheKillingSpellSeenAndRezUndoesIt) {
  place("Anna", 1, 3, 9);
  EXPECT_EQ(Lines{echo("/kill 1")}, type("Dora", "/kill 1"));
  const Lines anna = heard("Anna");
  const std::string spell_event = " 1 " + std::to_string(deathtouch_id(server_path("dat/spells.txt"))) + " -1 -1 4";
  const std::string event = first_starting(anna, "E 0 ");
  ASSERT_FALSE(event.empty()) << testing::PrintToString(anna);
  EXPECT_EQ(spell_event, event.substr(event.size() - spell_event.size()));
  expect_each("Dora", {
                          {"/rez 1", {echo("/rez 1"), "M Anna resurrected!"}},
                          {"/rez 1", {echo("/rez 1"), "M Anna is not dead!"}},
                          {"/rez", {echo("/rez"), "M Dora is not dead!"}},
                          {"/rez 4", {echo("/rez 4"), "M usage: res id"}},
                          {"/rez x", {echo("/rez x"), "M Dora is not dead!"}},
                          // An empty player slot: no creature has such an id either.
                          {"/kill 4", {echo("/kill 4")}},
                          {"/kill -5", {echo("/kill -5")}},
                          {"/kill", {echo("/kill"), "M usage: kill <id>  OR   kill when possessing a mob to remove it"}},
                          {"/resparty", {echo("/resparty"), "M No party!"}},
                      });
  heard("Anna");
}

TEST_F(DmCommands, AKilledCreatureGoesOnTheNextMonsterPassAndAPossessedOneAtOnce) {
  type("Dora", "/tele 20 5");
  const int horse = spawned_id(type("Dora", "/spawn 221 1 n"));
  ASSERT_GE(horse, 100);
  const std::string h = std::to_string(horse);
  EXPECT_EQ(Lines{echo("/k " + h)}, type("Dora", "/k " + h));
  const std::string gone = "M mob " + h + " not found!";
  bool removed = false;
  for (int i = 0; i < 50 && !removed; ++i) {
    removed = type("Dora", "/send " + h + " 21 5").back() == gone;
    if (!removed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(removed);
  const int second = spawned_id(type("Dora", "/spawn 221 1 n"));
  ASSERT_GE(second, 100);
  type("Dora", "/send " + std::to_string(second) + " 21 5");
  ASSERT_EQ(0u, type("Dora", "/poss").back().rfind("M Possessed ", 0));
  expect_each("Dora", {
                          {"/kill", {echo("/kill"), "M Mob removed."}},
                          {"/release", {echo("/release"), "M Couldn't get Monster ptr to release!"}},
                      });
  EXPECT_EQ("M mob " + std::to_string(second) + " not found!", type("Dora", "/send " + std::to_string(second) + " 3 3").back());
  type("Dora", "/tele 10 6");
}

TEST_F(DmCommands, PardonsBarsAttributesSkillsAndTitles) {
  expect_each("Dora", {
                          {"/pvpbar 1", {echo("/pvpbar 1"), "M Player Anna pvp-barred!"}},
                          {"/pvpbar", {echo("/pvpbar"), "M usage: pvpbar id"}},
                          {"/pvpbar 4", {echo("/pvpbar 4"), "M ID out of range or not used."}},
                          {"/pardon 1", {echo("/pardon 1"), "M Player pardoned."}},
                          {"/pardon", {echo("/pardon"), "M usage: pardon id"}},
                          {"/pardon 9", {echo("/pardon 9"), "M ID out of range or not used."}},
                          {"/spa xp 1 d 100", {echo("/spa xp 1 d 100"), "M Attrib set!"}},
                          // Beyond the int range the value is no number.
                          {"/spa xp 1 d 99999999999",
                           {echo("/spa xp 1 d 99999999999"), "M usage: spa att id [d/x] val"}},
                          // In the mode x the value is hexadecimal, its first digit a letter or not.
                          {"/spa cod 1 x ff", {echo("/spa cod 1 x ff"), "M Attrib set!"}},
                          {"/spa cod 1 x 21f", {echo("/spa cod 1 x 21f"), "M Attrib set!"}},
                          {"/spa code 1 x 200", {echo("/spa code 1 x 200"), "M Attrib set!"}},
                          {"/spa cod 1 x fffffff", {echo("/spa cod 1 x fffffff"), "M usage: spa att id [d/x] val"}},
                          {"/spa zzz 1 d 5", {echo("/spa zzz 1 d 5"), "M Attrib set!"}},
                          {"/spa xp 9 d 1", {echo("/spa xp 9 d 1"), "M Invalid id!"}},
                          {"/spa xp -1 d 1", {echo("/spa xp -1 d 1"), "M Invalid id!"}},
                          {"/spa xp 4 d 1", {echo("/spa xp 4 d 1"), "M Not connected!"}},
                          {"/spa xp 1", {echo("/spa xp 1"), "M usage: spa att id [d/x] val"}},
                          {"/sps 1 item_lore 50", {echo("/sps 1 item_lore 50"), "M Anna's item lore set to 50!"}},
                          {"/sps 1 swords 7", {echo("/sps 1 swords 7"), "M Anna's swords set to 7!"}},
                          {"/sps 1 juggling 7", {echo("/sps 1 juggling 7"), "M skill 'juggling' not found!"}},
                          {"/sps 1 swords -1", {echo("/sps 1 swords -1"), "M usage: sps id skillname abs-value"}},
                          {"/sps 7 swords 1", {echo("/sps 7 swords 1"), "M pid 7 invalid or unused"}},
                          {"/sps", {echo("/sps"), "M usage: sps id skillname abs-value"}},
                          {"/title 1  the   Brave", {echo("/title 1  the   Brave"), "M Title for Anna set to [the Brave]."}},
                          {"/title 1", {echo("/title 1"), "M usage: title id title"}},
                          {"/title 4 Sir", {echo("/title 4 Sir"), "M usage: title id title"}},
                          {"/raisepet 1", {echo("/raisepet 1"), "M Pet resurrection rc=2!"}},
                          {"/raisepet", {echo("/raisepet"), "M usage: raisepet <owner id>"}},
                      });
  const Lines anna = heard("Anna");
  EXPECT_NE(std::find(anna.begin(), anna.end(), "M You have been pardoned."), anna.end());
  EXPECT_NE(first_starting(anna, "S "), "");
}

TEST_F(DmCommands, HealthNumbersAreHexadecimalAndRacesAreListedWhenOutOfRange) {
  expect_each("Dora", {
                          {"/health 1 1e 10", {echo("/health 1 1e 10"), "M set truesight to 16 on tgt Anna"}},
                          {"/h 1 1e 0", {echo("/h 1 1e 0"), "M set truesight to 0 on tgt Anna"}},
                          {"/h 1 3f 1", {echo("/h 1 3f 1"), "M usage: health <id> <healthnum (in hex)> <value>"}},
                          {"/h -1 1 1", {echo("/h -1 1 1"), "M usage: health <id> <healthnum (in hex)> <value>"}},
                          {"/h", {echo("/h"), "M usage: health <id> <healthnum (in hex)> <value>"}},
                          {"/h 99999 1 1", {echo("/h 99999 1 1"), "M sent not found with id=99999"}},
                      });
  const Lines listed = type("Dora", "/sr 1 -1");
  ASSERT_EQ(3u, listed.size()) << testing::PrintToString(listed);
  EXPECT_EQ("M usage: setrace (sr) <id> <racenum>", listed[1]);
  EXPECT_EQ(0u, listed[2].rfind("M Human=0, Elf=1", 0)) << listed[2];
  const int races = static_cast<int>(std::count(listed[2].begin(), listed[2].end(), '='));
  const std::string at_max = "/sr 1 " + std::to_string(races);
  EXPECT_EQ((Lines{echo(at_max), listed[1], listed[2]}), type("Dora", at_max));
  EXPECT_EQ((Lines{echo("/sr 1 0"), "M Player 'Anna' race is set to Human (0)"}), type("Dora", "/sr 1 0"));
  EXPECT_NE(first_starting(heard("Anna"), "M \x13Your race has been changed"), "");
}

}  // namespace
}  // namespace staff

// Administering players through the real server: staff kills, resurrection, pardons and
// bars, attributes, skills, titles, health numbers, races and quest tokens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "tests/social/dm_commands_fixture.h"

namespace staff {
namespace {

// The number of the spell the server's `spell_kill` names (deathtouch), from the spell list.
int deathtouch_id(const std::string& spells_file) {
  std::istringstream in(slurp(spells_file));
  for (std::string line; std::getline(in, line);) {
    // The tabs on both sides make this match a whole column, not a longer name that merely
    // contains the word. The id is read as hexadecimal from the start of the line, and strtol
    // stops at the first character that is no hex digit, so a line starting with 1e and a tab
    // would give 30.
    if (line.find("\tdeathtouch\t") != std::string::npos) return static_cast<int>(std::strtol(line.c_str(), nullptr, 16));
  }
  return -1;
}

// Anna is placed first so that her square and level are known, and she is alive again at the end
// because the other tests share her.
TEST_F(DmCommands, AStaffKillIsACombatDeathWithTheKillingSpellSeenAndRezUndoesIt) {
  place("Anna", 3, 9);
  EXPECT_EQ(Lines{echo("/kill {Anna}")}, type("Dora", "/kill {Anna}"));
  const Lines anna = heard("Anna");
  // The expected end of the event line: type 1, the spell's number as subtype, two unused -1
  // fields and level 4. The fields before it, with the square, are left out of the comparison. The
  // leading blank keeps a type such as 11 from matching.
  const std::string spell_event = " 1 " + std::to_string(deathtouch_id(server_path("dat/spells.txt"))) + " -1 -1 4";
  const std::string event = first_starting(anna, "E 0 ");
  // With an empty event the subtraction below would wrap around, and substr would throw instead of
  // reporting a failed test.
  ASSERT_FALSE(event.empty()) << testing::PrintToString(anna);
  EXPECT_EQ(spell_event, event.substr(event.size() - spell_event.size()));
  // The order counts: the first rez revives Anna, so the same words again find her alive. With no
  // id, or one that is no number, rez turns to Dora himself, while an empty slot gets the usage
  // line.
  expect_each("Dora", {
                          {"/rez {Anna}", {echo("/rez {Anna}"), "M Anna resurrected!"}},
                          {"/rez {Anna}", {echo("/rez {Anna}"), "M Anna is not dead!"}},
                          {"/rez", {echo("/rez"), "M Dora is not dead!"}},
                          {"/rez {free}", {echo("/rez {free}"), "M usage: res id"}},
                          {"/rez x", {echo("/rez x"), "M Dora is not dead!"}},
                          // An empty player slot: no creature has such an id either.
                          {"/kill {free}", {echo("/kill {free}")}},
                          {"/kill -5", {echo("/kill -5")}},
                          {"/kill", {echo("/kill"), "M usage: kill <id>  OR   kill when possessing a mob to remove it"}},
                          {"/resparty", {echo("/resparty"), "M No party!"}},
                      });
  // The result is dropped on purpose: the call takes the lines Anna has received, so that a later
  // test does not find them.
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
  // The kill answers with its echo alone, so /send serves as the probe: while the horse exists it
  // is just moved to 21 5, and once it is gone the last reply is the "not found" line. The loop
  // ends at that reply or at the deadline, asking about every 100 ms.
  for (const int64_t until = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS; !removed && platform::now_ms() < until;) {
    removed = type("Dora", "/send " + h + " 21 5").back() == gone;
    if (!removed) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(removed);
  const int second = spawned_id(type("Dora", "/spawn 221 1 n"));
  ASSERT_GE(second, 100);
  // /poss takes no id, so the horse is first put on the square next to 20 5, where Dora
  // teleported.
  type("Dora", "/send " + std::to_string(second) + " 21 5");
  // rfind with position 0 can match only at the start, so 0 means the reply begins with this text.
  // Without a possessed creature the bare /kill below would only give its usage line.
  ASSERT_EQ(0u, type("Dora", "/poss").back().rfind("M Possessed ", 0));
  expect_each("Dora", {
                          {"/kill", {echo("/kill"), "M Mob removed."}},
                          {"/release", {echo("/release"), "M Couldn't get Monster ptr to release!"}},
                      });
  // No waiting here, unlike the first horse: the very first probe must already miss.
  EXPECT_EQ("M mob " + std::to_string(second) + " not found!", type("Dora", "/send " + std::to_string(second) + " 3 3").back());
  type("Dora", "/tele 10 6");
}

TEST_F(DmCommands, PardonsBarsAttributesSkillsAndTitles) {
  // The rows also pin how arguments are read. The value fffffff is 268435455, well inside the int
  // range, so its refusal differs from that of the decimal overflow. An underscore in a skill name
  // stands for a blank, and runs of blanks in a title shrink to one.
  expect_each("Dora", {
                          {"/pvpbar {Anna}", {echo("/pvpbar {Anna}"), "M Player Anna pvp-barred!"}},
                          {"/pvpbar", {echo("/pvpbar"), "M usage: pvpbar id"}},
                          {"/pvpbar {free}", {echo("/pvpbar {free}"), "M ID out of range or not used."}},
                          {"/pardon {Anna}", {echo("/pardon {Anna}"), "M Player pardoned."}},
                          {"/pardon", {echo("/pardon"), "M usage: pardon id"}},
                          {"/pardon 9", {echo("/pardon 9"), "M ID out of range or not used."}},
                          {"/spa xp {Anna} d 100", {echo("/spa xp {Anna} d 100"), "M Attrib set!"}},
                          // Beyond the int range the value is no number.
                          {"/spa xp {Anna} d 99999999999",
                           {echo("/spa xp {Anna} d 99999999999"), "M usage: spa att id [d/x] val"}},
                          // In the mode x the value is hexadecimal, its first digit a letter or not.
                          {"/spa cod {Anna} x ff", {echo("/spa cod {Anna} x ff"), "M Attrib set!"}},
                          {"/spa cod {Anna} x 21f", {echo("/spa cod {Anna} x 21f"), "M Attrib set!"}},
                          {"/spa code {Anna} x 200", {echo("/spa code {Anna} x 200"), "M Attrib set!"}},
                          {"/spa cod {Anna} x fffffff", {echo("/spa cod {Anna} x fffffff"), "M usage: spa att id [d/x] val"}},
                          {"/spa zzz {Anna} d 5", {echo("/spa zzz {Anna} d 5"), "M Attrib set!"}},
                          {"/spa xp 9 d 1", {echo("/spa xp 9 d 1"), "M Invalid id!"}},
                          {"/spa xp -1 d 1", {echo("/spa xp -1 d 1"), "M Invalid id!"}},
                          {"/spa xp {free} d 1", {echo("/spa xp {free} d 1"), "M Not connected!"}},
                          {"/spa xp {Anna}", {echo("/spa xp {Anna}"), "M usage: spa att id [d/x] val"}},
                          {"/sps {Anna} item_lore 50", {echo("/sps {Anna} item_lore 50"), "M Anna's item lore set to 50!"}},
                          {"/sps {Anna} swords 7", {echo("/sps {Anna} swords 7"), "M Anna's swords set to 7!"}},
                          {"/sps {Anna} juggling 7", {echo("/sps {Anna} juggling 7"), "M skill 'juggling' not found!"}},
                          {"/sps {Anna} swords -1", {echo("/sps {Anna} swords -1"), "M usage: sps id skillname abs-value"}},
                          {"/sps 7 swords 1", {echo("/sps 7 swords 1"), "M pid 7 invalid or unused"}},
                          {"/sps", {echo("/sps"), "M usage: sps id skillname abs-value"}},
                          {"/title {Anna}  the   Brave", {echo("/title {Anna}  the   Brave"), "M Title for Anna set to [the Brave]."}},
                          {"/title {Anna}", {echo("/title {Anna}"), "M usage: title id title"}},
                          {"/title {free} Sir", {echo("/title {free} Sir"), "M usage: title id title"}},
                          {"/raisepet {Anna}", {echo("/raisepet {Anna}"), "M Pet resurrection rc=2!"}},
                          {"/raisepet", {echo("/raisepet"), "M usage: raisepet <owner id>"}},
                      });
  const Lines anna = heard("Anna");
  EXPECT_NE(std::find(anna.begin(), anna.end(), "M You have been pardoned."), anna.end());
  EXPECT_NE(first_starting(anna, "S "), "");
}

TEST_F(DmCommands, HealthNumbersAreHexadecimalAndRacesAreListedWhenOutOfRange) {
  // The value is hexadecimal as well as the health number: 10 is reported as 16. The player or
  // creature id stays decimal, as the reply for 99999 shows.
  expect_each("Dora", {
                          {"/health {Anna} 1e 10", {echo("/health {Anna} 1e 10"), "M set truesight to 16 on tgt Anna"}},
                          {"/h {Anna} 1e 0", {echo("/h {Anna} 1e 0"), "M set truesight to 0 on tgt Anna"}},
                          {"/h {Anna} 3f 1", {echo("/h {Anna} 3f 1"), "M usage: health <id> <healthnum (in hex)> <value>"}},
                          {"/h -1 1 1", {echo("/h -1 1 1"), "M usage: health <id> <healthnum (in hex)> <value>"}},
                          {"/h", {echo("/h"), "M usage: health <id> <healthnum (in hex)> <value>"}},
                          {"/h 99999 1 1", {echo("/h 99999 1 1"), "M sent not found with id=99999"}},
                      });
  // The number -1 is below the range, which brings three lines: the echo, the usage and the list
  // of races. The size is asserted because the lines are indexed below.
  const Lines listed = type("Dora", "/sr {Anna} -1");
  ASSERT_EQ(3u, listed.size()) << testing::PrintToString(listed);
  EXPECT_EQ("M usage: setrace (sr) <id> <racenum>", listed[1]);
  EXPECT_EQ(0u, listed[2].rfind("M Human=0, Elf=1", 0)) << listed[2];
  // Each race is listed as name=number counting from 0, so the number of equals signs is also the
  // first number past the end. A list of just Human=0, Elf=1 would give 2, with 1 the last valid
  // race.
  const int races = static_cast<int>(std::count(listed[2].begin(), listed[2].end(), '='));
  const std::string at_max = "/sr {Anna} " + std::to_string(races);
  EXPECT_EQ((Lines{echo(at_max), listed[1], listed[2]}), type("Dora", at_max));
  EXPECT_EQ((Lines{echo("/sr {Anna} 0"), "M Player 'Anna' race is set to Human (0)"}), type("Dora", "/sr {Anna} 0"));
  // The byte 0x13 comes before the text. The escape ends at the Y only because that is no hex
  // digit; a text starting with a letter from A to F would be swallowed into it.
  EXPECT_NE(first_starting(heard("Anna"), "M \x13Your race has been changed"), "");
}

}  // namespace
}  // namespace staff

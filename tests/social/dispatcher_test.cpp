// The slash-command dispatcher through the real server: lines of several commands, the
// echo, the words no command knows (to the script hook), the words of the families not
// built yet (the echo alone), the talk words that are not echoed, "sudo" and "setdm".
#include <gtest/gtest.h>

#include <string>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

class SlashCommands : public SocialServer {};

TEST_F(SlashCommands, ALineOfSeveralCommandsRunsEachAndFreeTextIsNeverSplit) {
  start();
  enter("Anna", "tester1");
  // The roll is random: only its form is checked here.
  const Lines both = type("Anna", "/roll;/global");
  ASSERT_EQ(4u, both.size()) << testing::PrintToString(both);
  EXPECT_EQ("M /roll ", both[0]);
  EXPECT_EQ(0u, both[1].rfind("M \x12" "Anna rolls a ", 0)) << both[1];
  EXPECT_EQ((Lines{"M /global ", "M Global chat is on."}), Lines(both.begin() + 2, both.end()));
  expect_each("Anna", {
                          // Each command of the line runs, whatever letter begins it.
                          {"/global 0;global", {"M /global 0", "M Global chat is off.", "M /global ", "M Global chat is off."}},
                          {"/global on;/global maybe", {"M /global on", "M Global chat is on.", "M /global maybe", "M Global chat is on."}},
                          {"/global 0", {"M /global 0", "M Global chat is off."}},
                          {"/global maybe", {"M /global maybe", "M Global chat is off."}},
                          {"/global on", {"M /global on", "M Global chat is on."}},
                          // Empty fields are skipped, a field's own "/" dropped.
                          {"/ ; ;global 0", {"M /global 0", "M Global chat is off."}},
                          {"/;", {}},
                          {"/", {}},
                          {"/   ", {}},
                          // Chat, emotes and whispers keep their semicolons: nothing is run
                          // after them, whichever command came before them on the line.
                          {"/g hello;global on", {}},
                          {"/t selling;global on", {}},
                          {"/me waves;/global on", {"M \x17" "Anna waves;/global on"}},
                          {"/global maybe;me waves;global on",
                           {"M /global maybe", "M Global chat is off.", "M \x17" "Anna waves;global on"}},
                          {"/msg Nobody hi;global on", {"M /msg Nobody hi;global on", "M Recipient not found!"}},
                          {"/global maybe", {"M /global maybe", "M Global chat is off."}},
                      });
}

TEST_F(SlashCommands, WordsNoCommandKnowsGoToTheScriptHookWithTheirArguments) {
  start();
  enter("Anna", "tester1");
  enter("Gina", "testgm");
  expect_each("Anna", {
                          {"/WHO", {"M /WHO ", "M hook [WHO ]"}},
                          {"/dance wildly", {"M /dance wildly", "M hook [dance wildly]"}},
                          // The bundled hook answers "ping", with or without "script".
                          {"/script ping a", {"M /script ping a", "M pong [ping a]", "M hook [ping a]"}},
                          {"/s ping a", {"M /s ping a", "M pong [ping a]", "M hook [ping a]"}},
                          {"/ping a", {"M /ping a", "M pong [ping a]", "M hook [ping a]"}},
                          {"/script", {"M /script ", "M hook []"}},
                      });
  // A game master's unknown word goes to the hook all the same.
  EXPECT_EQ((Lines{"M /WHO ", "M hook [WHO ]"}), type("Gina", "/WHO"));
}

TEST_F(SlashCommands, EveryWordOfADungeonMasterIsLoggedWithItsArguments) {
  start();
  enter("Dora", "testdm");
  type("Dora", "/nosuchword a  b");
  type("Dora", "/Kill 1");
  EXPECT_TRUE(server_.wait_for_log("DM command (Dora) [nosuchword] [a  b]")) << server_.log();
  EXPECT_TRUE(server_.wait_for_log("DM command (Dora) [Kill] [1]")) << server_.log();
  // A player's unknown word never reaches the dungeon-master set.
  enter("Anna", "tester1");
  type("Anna", "/nosuchword c");
  EXPECT_EQ(std::string::npos, server_.log().find("DM command (Anna)"));
}

// The staff sets' rows are for the staff: a player's word of theirs goes to the script
// hook like any unknown word, and the row refuses him without a word or a change.
TEST_F(SlashCommands, TheStaffWordsAreNotAnsweredForAPlayer) {
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  expect_each("Anna", {
                          {"/gag 1", {"M /gag 1", "M hook [gag 1]"}},
                          {"/warn 1", {"M /warn 1", "M hook [warn 1]"}},
                          {"/sms hello", {"M /sms hello", "M hook [sms hello]"}},
                          {"/invis 1", {"M /invis 1", "M hook [invis 1]"}},
                          {"/slots", {"M /slots ", "M hook [slots ]"}},
                      });
  EXPECT_EQ(Lines{}, heard("Bert"));
  EXPECT_EQ((Lines{"M /msg Anna hi", "M Message sent to Anna!", "W1Bert (whisper): hi"}), type("Bert", "/msg Anna hi"))
      << "not gagged";
}

TEST_F(SlashCommands, TalkAndPricesAreNotEchoed) {
  start();
  enter("Anna", "tester1");
  const std::string waves = std::string("M \x17") + "Anna waves";
  expect_each("Anna", {
                          {"/me waves", {waves}},
                          {"/me    ", {}},
                          {"/g hello", {}},
                          {"/g     ", {}},
                          {"/p hello", {"M You are not in a party - no one can hear you."}},
                          {"/c hello", {}},
                          {"/t hello", {}},
                          {"/sp 5", {"M No merchant there!"}},
                      });
}

TEST_F(SlashCommands, SetdmTakesThePasswordOrTheListAndIsLogged) {
  server_.set_setting("dm_passwd", "test-dm-secret");
  start();
  enter("Anna", "tester1");
  enter("Dora", "testdm");
  expect_each("Anna", {
                          {"/setdm 1 wrong", {"M /setdm 1 wrong"}},
                          {"/setdm 1", {"M /setdm 1"}},
                          {"/state", {"M /state ", "M dm=false"}},
                          {"/setdm 1 test-dm-secret", {"M /setdm 1 test-dm-secret", "M DM on!", "d 1"}},
                          {"/state", {"M /state ", "M dm=true"}},
                          {"/setdm 0", {"M /setdm 0", "M DM off!", "d 0"}},
                          {"/state", {"M /state ", "M dm=false"}},
                          {"/setdm 2", {"M /setdm 2", "M usage: setdm 1/0 passwd"}},
                          {"/setdm", {"M /setdm ", "M usage: setdm 1/0 passwd"}},
                          {"/setdm on", {"M /setdm on", "M usage: setdm 1/0 passwd"}},
                      });
  EXPECT_TRUE(server_.wait_for_log("Anna su'd to DM")) << server_.log();
  // The dungeon master of the list logged in as one; he needs no password.
  expect_each("Dora", {
                          {"/setdm 0", {"M /setdm 0", "M DM off!", "d 0"}},
                          {"/setdm 1", {"M /setdm 1", "M DM on!", "d 1"}},
                      });
  EXPECT_TRUE(server_.wait_for_log("Dora su'd to DM")) << server_.log();
  EXPECT_EQ(std::string::npos, server_.log().find("test-dm-secret"));
}

TEST_F(SlashCommands, WithoutAPasswordSetOnlyTheListAdmits) {
  server_.remove_setting("dm_passwd");
  start();
  enter("Anna", "tester1");
  enter("Dora", "testdm");
  EXPECT_EQ((Lines{"M /setdm 1"}), type("Anna", "/setdm 1"));
  EXPECT_EQ((Lines{"M /state ", "M dm=false"}), type("Anna", "/state"));
  EXPECT_EQ((Lines{"M /setdm 0", "M DM off!", "d 0"}), type("Dora", "/setdm 0"));
  EXPECT_EQ((Lines{"M /setdm 1", "M DM on!", "d 1"}), type("Dora", "/setdm 1"));
  EXPECT_EQ(std::string::npos, server_.log().find("Anna su'd to DM"));
}

TEST_F(SlashCommands, SudoRunsTheLineAsADungeonMasterForTheListedSuperUserOnly) {
  start(true);
  enter("Quin", SUPER_USER);
  enter("Anna", "tester1");
  expect_each("Quin", {
                          {"/state", {"M /state ", "M dm=true"}},  // listed: a dungeon master from the login
                          {"/setdm 0", {"M /setdm 0", "M DM off!", "d 0"}},
                          {"/sudo state", {"M /sudo state", "M /state ", "M dm=true"}},
                          {"/state", {"M /state ", "M dm=false"}},
                          {"/sudo sudo state", {"M /sudo sudo state", "M /sudo state", "M /state ", "M dm=true"}},
                          {"/state", {"M /state ", "M dm=false"}},
                          // A flag he had before stays.
                          {"/setdm 1", {"M /setdm 1", "M DM on!", "d 1"}},
                          {"/sudo state", {"M /sudo state", "M /state ", "M dm=true"}},
                          {"/state", {"M /state ", "M dm=true"}},
                      });
  // Any other account: the first echo only.
  EXPECT_EQ((Lines{"M /sudo state"}), type("Anna", "/sudo state"));
  EXPECT_EQ((Lines{"M /state ", "M dm=false"}), type("Anna", "/state"));
}

TEST_F(SlashCommands, SudoFromTheSuperUserNotOnTheListDoesNothing) {
  start(false);
  enter("Quin", SUPER_USER);
  EXPECT_EQ((Lines{"M /sudo state"}), type("Quin", "/sudo state"));
  EXPECT_EQ((Lines{"M /state ", "M dm=false"}), type("Quin", "/state"));
}

}  // namespace

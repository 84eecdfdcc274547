// The slash-command dispatcher through the real server: lines of several commands, the
// echo, the words no command knows (to the script hook), the words of the families not
// built yet (the echo alone), the talk words that are not echoed, "sudo" and "setdm".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "services/player_log_budget.h"
#include "social/command_words.h"
#include "tests/server/clock_shift_control.h"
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
  const std::string help = ". /help lists the commands (in lower case).";
  expect_each("Anna", {
                          // The bundled hook says in one line that a word is unknown.
                          {"/WHO", {"M /WHO ", "M Unknown command /WHO" + help, "M hook [WHO ]"}},
                          {"/dance wildly", {"M /dance wildly", "M Unknown command /dance" + help, "M hook [dance wildly]"}},
                          // The bundled hook answers "ping", with or without "script".
                          {"/script ping a", {"M /script ping a", "M pong [ping a]", "M hook [ping a]"}},
                          {"/s ping a", {"M /s ping a", "M pong [ping a]", "M hook [ping a]"}},
                          {"/ping a", {"M /ping a", "M pong [ping a]", "M hook [ping a]"}},
                          {"/script", {"M /script ", "M hook []"}},
                      });
  // A game master's unknown word goes to the hook all the same; his own words are not
  // called unknown (his set takes them).
  EXPECT_EQ((Lines{"M /WHO ", "M Unknown command /WHO" + help, "M hook [WHO ]"}), type("Gina", "/WHO"));
  const Lines warned = type("Gina", "/warn 0");
  EXPECT_TRUE(std::none_of(warned.begin(), warned.end(),
                           [](const std::string& l) { return l.find("Unknown command") != std::string::npos; }))
      << testing::PrintToString(warned);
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
  // The bundled hook cannot tell a game master, so it keeps quiet on his words; a dungeon
  // master's word is unknown to a player like any other.
  const std::string unknown = ". /help lists the commands (in lower case).";
  expect_each("Anna", {
                          {"/gag 1", {"M /gag 1", "M hook [gag 1]"}},
                          {"/warn 1", {"M /warn 1", "M hook [warn 1]"}},
                          {"/sms hello", {"M /sms hello", "M Unknown command /sms" + unknown, "M hook [sms hello]"}},
                          {"/invis 1", {"M /invis 1", "M Unknown command /invis" + unknown, "M hook [invis 1]"}},
                          {"/slots", {"M /slots ", "M Unknown command /slots" + unknown, "M hook [slots ]"}},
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

// How many of the lines are `line`.
int count_equal(const Lines& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Wrong dungeon-master passwords keep to a budget a minute, the account's (and the address's,
// for an address not of this computer) apart: past it every try, right or wrong, is refused
// with the same words, at login too. The log names each account and address that tried a wrong one, then how many tries
// it refused; the words tried reach no log, chat log or trace. A minute on, the password
// works again.
TEST_F(SlashCommands, WrongDmPasswordsKeepToABudgetAMinuteAndTheLogNamesWhoTriedThem) {
  const std::string secret = "test-dm-secret";
  server_.set_setting("dm_passwd", secret);
  std::filesystem::create_directories(server_.path("trace"));
  ClockShiftControl clock(server_);
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  enter("Dora", "testdm");
  const std::string refused = std::string("M ") + DM_PASSWORD_TRIES_SPENT_NOTICE;
  constexpr int GUESSES = 100;
  for (int i = 0; i < GUESSES; ++i) client("Anna").send("T /setdm 1 guess" + std::to_string(i));
  const Lines answers = heard("Anna");
  EXPECT_EQ(1, count_equal(answers, "M /setdm 1 guess99"));
  EXPECT_EQ(GUESSES - DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE, count_equal(answers, refused));
  EXPECT_EQ(2 * GUESSES - DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE, static_cast<int>(answers.size()))
      << "each guess echoed, and refused past the budget";
  EXPECT_EQ((Lines{"M /setdm 1 " + secret, refused}), type("Anna", "/setdm 1 " + secret)) << "the right word too";
  EXPECT_EQ((Lines{"M /state ", "M dm=false"}), type("Anna", "/state"));
  EXPECT_EQ(DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE,
            server_.count_in_log("Wrong dungeon-master password from Anna (account tester1, address 127.0.0.1)"));

  // Another account has tries of its own: this computer's address is every local player's,
  // so it has no bound of its own, and a third account's right word, at its login, makes
  // him a dungeon master.
  for (int i = 0; i < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE; ++i)
    EXPECT_EQ((Lines{"M /setdm 1 wrong"}), type("Bert", "/setdm 1 wrong"));
  EXPECT_EQ((Lines{"M /setdm 1 wrong", refused}), type("Bert", "/setdm 1 wrong"));
  EXPECT_EQ(DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE,
            server_.count_in_log("Wrong dungeon-master password from Bert (account tester2, address 127.0.0.1)"));
  enter("Cy", "tester3", [&](LoginWords& words) { words.dm_password = secret; });
  EXPECT_EQ((Lines{"M /state ", "M dm=true"}), type("Cy", "/state"));

  // The minute ends: the log counts what it refused, by account and by address.
  ASSERT_TRUE(clock.advance(PLAYER_LOG_MINUTE_SECONDS * 1000));
  EXPECT_TRUE(server_.wait_for_log("account tester1: " + std::to_string(GUESSES - DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE + 1) +
                                   " tries of the dungeon masters' password refused this minute"))
      << server_.log();
  EXPECT_TRUE(server_.wait_for_log("account tester2: 1 tries of the dungeon masters' password refused this minute"))
      << server_.log();
  EXPECT_EQ(0, server_.count_in_log("address 127.0.0.1: "));
  EXPECT_EQ((Lines{"M /trace 1", "M hook [trace 1]", "M Trace is on"}), type("Dora", "/trace 1"));
  EXPECT_EQ((Lines{"M /setdm 1 " + secret, "M DM on!", "d 1"}), type("Anna", "/setdm 1 " + secret));
  EXPECT_EQ((Lines{"M /trace 0", "M hook [trace 0]", "M Trace is off"}), type("Dora", "/trace 0"));

  const std::string trace = slurp(server_.path("trace/drelsv.txt"));
  EXPECT_NE(std::string::npos, trace.find("data is: T /setdm [hidden]")) << "the line was traced";
  for (const char* file : {"sv_log.txt", "chat.txt", "trace/drelsv.txt"}) {
    const std::string text = slurp(server_.path(file));
    EXPECT_EQ(std::string::npos, text.find(secret)) << file;
    EXPECT_EQ(std::string::npos, text.find("guess")) << file;
  }
}

// Two accounts that spend their wrong tries at the start of every minute cost nobody else
// his try: the right word of a third, typed after theirs, makes him a dungeon master in
// each minute.
TEST_F(SlashCommands, TwoAccountsWrongWordsEachMinuteLeaveTheRightWordWorking) {
  const std::string secret = "test-dm-secret";
  server_.set_setting("dm_passwd", secret);
  ClockShiftControl clock(server_);
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  enter("Cy", "tester3");
  for (int minute = 0; minute < 3; ++minute) {
    SCOPED_TRACE("minute " + std::to_string(minute));
    for (const char* guesser : {"Anna", "Bert"})
      for (int i = 0; i < DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE; ++i)
        EXPECT_EQ((Lines{"M /setdm 1 wrong"}), type(guesser, "/setdm 1 wrong")) << guesser;
    EXPECT_EQ((Lines{"M /setdm 1 " + secret, "M DM on!", "d 1"}), type("Cy", "/setdm 1 " + secret));
    EXPECT_EQ((Lines{"M /setdm 0", "M DM off!", "d 0"}), type("Cy", "/setdm 0"));
    ASSERT_TRUE(clock.advance(PLAYER_LOG_MINUTE_SECONDS * 1000));
  }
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
  // No password to guess: the tries are neither counted nor logged, however many.
  for (int i = 0; i <= DM_PASSWORD_TRIES_PER_ADDRESS_MINUTE; ++i)
    EXPECT_EQ((Lines{"M /setdm 1 x"}), type("Anna", "/setdm 1 x"));
  EXPECT_EQ(0, server_.count_in_log("dungeon-master password"));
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

namespace {

// The words a reply of "/help" lists ("M /who /w ..." lines after its header).
std::set<std::string> listed_words(const talk::Lines& lines) {
  std::set<std::string> words;
  for (const std::string& line : lines) {
    if (line.rfind("M /", 0) != 0 || line.rfind("M /help", 0) == 0) continue;
    std::istringstream in(line.substr(2));
    for (std::string w; in >> w;)
      if (w.size() > 1 && w[0] == '/') words.insert(w.substr(1));
  }
  return words;
}

bool has_text(const talk::Lines& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace

// The bundled world's hook answers the commands a player guesses: /help lists every
// command of the server's table a player has (and its own words), /help WORD tells how
// one is used, and /party alone, /quests, /time and /mail say something useful.
TEST_F(SlashCommands, TheBundledHookAnswersHelpAndTheWordsAPlayerGuesses) {
  start();
  enter("Anna", "tester1");
  const Lines help = type("Anna", "/help");
  ASSERT_TRUE(has_text(help, "Your commands (/help WORD tells how one is used):")) << testing::PrintToString(help);
  const std::set<std::string> listed = listed_words(help);
  const std::set<std::string> own = {"help", "party", "quests", "time", "mail", "ping"};
  // The staff's and the test server's words, and the slot form of "name".
  const std::set<std::string> not_a_players = {"sudo", "setdm", "race", "name<slot>"};
  std::set<std::string> table;
  for (const CommandRow* w = command_words_begin(); w != command_words_end(); ++w) {
    table.insert(w->word);
    if (not_a_players.count(w->word)) continue;
    const Lines usage = type("Anna", std::string("/help ") + w->word);
    EXPECT_FALSE(has_text(usage, "No command")) << w->word << ": " << testing::PrintToString(usage);
  }
  for (const std::string& word : listed)
    EXPECT_TRUE(table.count(word) || own.count(word)) << "/help lists " << word << ", which nothing answers";
  EXPECT_TRUE(has_text(type("Anna", "/help nosuch"), "No command /nosuch. /help lists them all."));
  EXPECT_TRUE(has_text(type("Anna", "/help who"), "/who: the players in the game"));

  EXPECT_TRUE(has_text(type("Anna", "/party"), "You are in no party. /invite NAME"));
  EXPECT_TRUE(has_text(type("Anna", "/quests"), "Type /aq for the quests you are on"));
  EXPECT_TRUE(has_text(type("Anna", "/mail"), "mail service"));
  const Lines time = type("Anna", "/time");
  EXPECT_FALSE(has_text(time, "Unknown command")) << testing::PrintToString(time);
  EXPECT_TRUE(has_text(time, "That is the game's own clock")) << testing::PrintToString(time);
  EXPECT_GE(time.size(), 3u) << "the echo, the time and the test's hook: " << testing::PrintToString(time);
}

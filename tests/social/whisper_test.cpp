// Whispers, and the ignore commands on a server without a database, through the real
// server. (A recipient who ignores the sender needs the ignore list, which the database
// keeps: tests/database/ignore_list_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

class Whispers : public SocialServer {};

TEST_F(Whispers, RefusalsAndDeliveryAndTheChatLog) {
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  expect_each("Anna", {
                          {"/msg", {"M /msg ", "M Invalid player!"}},
                          {"/msg Bert", {"M /msg Bert", "M Empty message not sent!"}},
                          {"/msg Bert ", {"M /msg Bert", "M Empty message not sent!"}},
                          {"/whisper Nobody hi", {"M /whisper Nobody hi", "M Recipient not found!"}},
                          {"/msg bert hi", {"M /msg bert hi", "M Recipient not found!"}},
                      });
  EXPECT_EQ(Lines{}, heard("Bert"));

  EXPECT_EQ((Lines{"M /msg Bert hi there", "M Message sent to Bert!", "W1Anna (whisper): hi there"}),
            type("Anna", "/msg Bert hi there"));
  EXPECT_EQ((Lines{std::string("W Anna \x16") + "hi there"}), heard("Bert"));
  EXPECT_NE(std::string::npos, slurp(server_.path("chat.txt")).find("Anna to Bert (whisper): hi there"))
      << slurp(server_.path("chat.txt"));

  // Gagged by a script: no whisper leaves him.
  type("Anna", "/gagme");
  EXPECT_EQ((Lines{"M /whisper Bert hi", "M Whispering disabled whilst gagged!"}), type("Anna", "/whisper Bert hi"));
  EXPECT_EQ(Lines{}, heard("Bert"));
}

// A whisper's text runs to the end of its line: what follows a ';' in it is said, never run
// as a command of the sender, who may be a dungeon master.
TEST_F(Whispers, TheTextOfAWhisperIsNeverRunAsACommand) {
  start();
  enter("Dora", "testdm");
  const int bert = enter("Bert", "tester2");
  enter("Anna", "tester1");
  const std::string kill = "hi;/kill " + std::to_string(bert);
  EXPECT_EQ((Lines{"M /msg Bert " + kill, "M Message sent to Bert!", "W1Dora (whisper): " + kill}),
            type("Dora", "/msg Bert " + kill));
  EXPECT_EQ((Lines{std::string("W Dora \x16") + kill}), heard("Bert")) << "he was not killed";
  EXPECT_EQ(std::string::npos, server_.log().find("DM command (Dora) [kill]")) << server_.log();
  // A player's whisper and emote keep their tails as text too.
  EXPECT_EQ((Lines{"M /whisper Bert a;/global 0", "M Message sent to Bert!", "W1Anna (whisper): a;/global 0"}),
            type("Anna", "/whisper Bert a;/global 0"));
  EXPECT_EQ((Lines{"M /global maybe", "M Global chat is on."}), type("Anna", "/global maybe"));
}

TEST_F(Whispers, WithoutADatabaseTheIgnoreListIsNotAvailable) {
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  for (const char* text : {"/ignore Bert", "/ignore", "/unignore Bert", "/unignore"})
    EXPECT_EQ((Lines{"M " + std::string(text) + (std::string(text).find(' ') == std::string::npos ? " " : ""),
                     "M Not available on this server."}),
              type("Anna", text))
        << text;
}

}  // namespace

// The channel words of the slash commands reaching speech: the global channel's listeners,
// the party channel without a party, and the clan channel heard by the clan alone.
#include <gtest/gtest.h>

#include <string>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

class Channels : public SocialServer {};

TEST_F(Channels, GlobalPartyAndClanLines) {
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  enter("Cy", "tester3");
  EXPECT_EQ((Lines{"M /global 1", "M Global chat is on."}), type("Bert", "/global 1"));
  EXPECT_EQ((Lines{"M /global 0", "M Global chat is off."}), type("Cy", "/global 0"));
  const std::string global = "McAnna (global): \x14hi all";
  EXPECT_EQ((Lines{global}), type("Anna", "/g hi all"));
  EXPECT_EQ((Lines{global}), heard("Bert"));
  EXPECT_EQ((Lines{}), heard("Cy"));

  EXPECT_EQ((Lines{"M You are not in a party - no one can hear you."}), type("Anna", "/p anyone?"));

  type("Anna", "/createclan ABCD");
  type("Anna", "/claninvite Bert");
  type("Bert", "/join");
  heard("Anna");
  heard("Cy");
  const Lines clan = type("Anna", "/c to the clan");
  ASSERT_EQ(1u, clan.size());
  EXPECT_NE(std::string::npos, clan[0].find("to the clan"));
  EXPECT_EQ(clan, heard("Bert"));
  EXPECT_EQ((Lines{}), heard("Cy"));
}

}  // namespace

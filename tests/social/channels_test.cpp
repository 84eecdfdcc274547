// The channel words of the slash commands reaching speech: the global channel's listeners,
// the party channel without a party, and the clan channel heard by the clan alone.
#include <gtest/gtest.h>

#include <string>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

class Channels : public SocialServer {
 protected:
  // The chat lines ("Mc...") among what the player received since his last line.
  Lines chat_heard(const std::string& character) { return chat_lines(talk::heard(client(character), character)); }
  Lines chat_typed(const std::string& character, const std::string& text) {
    return chat_lines(talk::say(client(character), character, "T " + text));
  }
  static Lines chat_lines(const Lines& lines) {
    Lines out;
    for (const std::string& l : lines)
      if (l.rfind("Mc", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(Channels, GlobalPartyAndClanLines) {
  start();
  enter("Anna", "tester1");
  enter("Bert", "tester2");
  enter("Cy", "tester3");
  EXPECT_EQ((Lines{"M /global 1", "M Global chat is on."}), type("Bert", "/global 1"));
  EXPECT_EQ((Lines{"M /global 0", "M Global chat is off."}), type("Cy", "/global 0"));
  const std::string global = "McAnna (global): \x14hi all";
  EXPECT_EQ((Lines{global}), chat_typed("Anna", "/g hi all"));
  EXPECT_EQ((Lines{global}), chat_heard("Bert"));
  EXPECT_EQ((Lines{}), chat_heard("Cy"));

  EXPECT_EQ((Lines{"M You are not in a party - no one can hear you."}), type("Anna", "/p anyone?"));

  type("Anna", "/createclan ABCD");
  type("Anna", "/claninvite Bert");
  type("Bert", "/join");
  heard("Anna");
  heard("Bert");
  heard("Cy");
  const Lines clan = chat_typed("Anna", "/c to the clan");
  ASSERT_EQ(1u, clan.size());
  EXPECT_NE(std::string::npos, clan[0].find("to the clan"));
  EXPECT_EQ(clan, chat_heard("Bert"));
  EXPECT_EQ((Lines{}), chat_heard("Cy"));
}

}  // namespace

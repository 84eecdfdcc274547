// A line whose first command takes free text (a whisper, an emote, a chat line) keeps its
// ';' as text however its word is typed: with more slashes, in capitals, or with a tab
// for its blank. Nothing after the ';' runs as a command, and the text reaches nobody as
// a shorter text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

bool any_holds(const Lines& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

bool any_ends_with(const Lines& lines, const std::string& end) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0;
  });
}

class FreeTextSplit : public SocialServer {};

TEST_F(FreeTextSplit, NoWayOfTypingTheWordSplitsItsText) {
  start();
  enter("Anna", "tester1");
  enter("Vic", "tester2");
  // "global 0" after the ';' would tell Anna her global chat is off: it must never run.
  struct Case {
    const char* line;
    bool whispered;  // Vic hears the whole text as a whisper
  };
  const Case cases[] = {
      {"/msg Vic x;global 0", true},
      {"///msg Vic x;global 0", false},
      {"//msg Vic x;global 0", true},
      {"/MSG Vic x;global 0", false},
      {"/Whisper Vic x;global 0", false},
      {"/msg\tVic x;global 0", true},
      {"/ msg Vic x;global 0", true},
      {"/global maybe;/MSG Vic x;global 0", false},
      {"/global maybe;//msg Vic x;global 0", false},
      {"/global maybe;///msg Vic x;global 0", false},
      {"/ME waves;global 0", false},
      {"//g hello;global 0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Lines own = type("Anna", c.line);
    EXPECT_FALSE(any_holds(own, "Global chat is off")) << testing::PrintToString(own);
    const Lines vic = heard("Vic");
    EXPECT_EQ(c.whispered, any_ends_with(vic, "W Anna \x16x;global 0")) << testing::PrintToString(vic);
    EXPECT_FALSE(any_ends_with(vic, "\x16x")) << "a cut whisper: " << testing::PrintToString(vic);
  }
}

}  // namespace

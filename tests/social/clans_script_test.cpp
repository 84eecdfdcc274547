// The clans as the scripts see them: the global `clans` and its two questions.
#include <gtest/gtest.h>

#include "social/clans.h"
#include "tests/server/script_host_fixture.h"

namespace {

class ClansFromScripts : public ScriptHostTest {
 protected:
  void TearDown() override { clans.clear(); }
};

TEST_F(ClansFromScripts, TheTagAndFullNameOfAMembersClan) {
  // A clan of one lives in memory only: nothing is written.
  ASSERT_EQ(0, clans.create_clan("tester1", "ABCD", "The Alphabet"));
  start();
  EXPECT_EQ("ABCD", lua("return clans:get_clan_name('tester1')"));
  EXPECT_EQ("The Alphabet", lua("return clans:get_full_clan_name('tester1')"));
  EXPECT_EQ("", lua("return clans:get_clan_name('')"));
  EXPECT_EQ("", lua("return clans:get_full_clan_name('nobody')"));
  EXPECT_NE(std::string::npos, lua("return clans:get_clan_name()").find("error in function 'get_clan_name'"));
}

}  // namespace

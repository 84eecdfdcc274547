// The clan list and its files, in a throw-away game folder: ratification, ranks, old-style
// files, leaders, renaming, dissolving and the files that cannot be written.
#include "social/clans.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "services/clan_services.h"
#include "tests/common/data/game_dir.h"

namespace {

// The tests call the clan list directly, without a server, and then look at the files it leaves.
// Calls that return an int give 0 for success.
class ClansTest : public ::testing::Test {
 protected:
  // ABCD led by Ann, with Bob and Cy (ratified and written).
  void three_members() {
    // A failed ASSERT leaves only this helper; the test that called it goes on. The arguments are
    // the founder, the tag and the full name.
    ASSERT_EQ(0, c.create_clan("Ann", "ABCD", "ABCD"));
    ASSERT_EQ(0, c.invite_member("Ann", "Bob"));
    ASSERT_EQ(0, c.invite_member("Ann", "Cy"));
  }
  // The folder is declared before the clan list, so it is made first and removed last.
  GameDir dir;
  Clans c;
};

TEST_F(ClansTest, AClanIsWrittenOnlyOnceItsThirdMemberJoins) {
  ASSERT_EQ(0, c.create_clan("Ann", "ABCD", "ABCD"));
  EXPECT_TRUE(c.is_unratified("ABCD"));
  ASSERT_EQ(0, c.invite_member("Ann", "Bob"));
  // With two members there is neither a clan file nor a list: the clan lives in memory alone.
  EXPECT_FALSE(std::filesystem::exists("clans/ABCD.txt"));
  EXPECT_FALSE(std::filesystem::exists("etc/clans.txt"));
  ASSERT_EQ(0, c.invite_member("Bob", "Cy"));  // an officer invites too
  EXPECT_FALSE(c.is_unratified("ABCD"));
  EXPECT_EQ("0:ABCD\n", dir.read("etc/clans.txt"));
  // The full name is on the first line, then one "rank:name" line for each member in the order of
  // joining.
  EXPECT_EQ("ABCD\n1:Ann\n2:Bob\n2:Cy\n", dir.read("clans/ABCD.txt"));
  ASSERT_EQ(0, c.invite_member("Ann", "Dee"));
  // The second and third members became officers, but the fourth joins as an ordinary member. An
  // empty tag asks for the rank in whatever clan the player has.
  EXPECT_EQ(CLAN_MEMBER, c.get_member_rank("Dee", ""));
  EXPECT_EQ(1, c.invite_member("Dee", "Eve"));  // an ordinary member may not
  EXPECT_EQ(1, c.invite_member("Ann", "Bob"));  // already a member

  // A second list starts empty and knows only what is on disk, so finding Dee shows that her
  // joining was written too.
  Clans again;
  ASSERT_EQ(0, again.load());
  EXPECT_EQ("ABCD", again.get_clan_name("Dee"));
  EXPECT_EQ(NOT_A_CLAN_MEMBER, again.get_member_rank("Dee", "WXYZ"));
  EXPECT_EQ(NOT_A_CLAN_MEMBER, again.get_member_rank("Nobody", ""));
  EXPECT_EQ("", again.get_clan_name(""));
}

TEST_F(ClansTest, LoadingOldStyleFilesShortFilesAndBadListLines) {
  // Of the six lines only OLD gives a clan. The others have no colon, too few members, one field
  // too many, a path for a tag, or no clan file.
  dir.put("etc/clans.txt", "0:OLD\nno colon\n0:SHRT\n1:2:BAD\n0:../a\n0:MISS\n");
  std::filesystem::create_directories("clans");
  // Old files have no ranks, so the place in the file decides: the first name gets 1, the next
  // three 2 and the rest 4. The empty line takes no place, or Dee would get 4. Blanks and the
  // carriage return around the full name are dropped.
  dir.put("clans/OLD.txt", "  The Old Ones \r\nAnn\nBob\n\nCy\nDee\nEve\nFay\n");
  dir.put("clans/SHRT.txt", "Short\n1:Gus\n2:Hal\n");
  ASSERT_EQ(0, c.load());
  ASSERT_EQ(1u, c.list().size());
  const Clan& old = c.list()[0];
  EXPECT_EQ("The Old Ones", old.full_name);
  std::vector<int> ranks;
  for (const ClanMember& m : old.members) ranks.push_back(m.rank);
  EXPECT_EQ((std::vector<int>{1, 2, 2, 2, 4, 4}), ranks);
  // Loading deletes the file of a clan that is too small.
  EXPECT_FALSE(std::filesystem::exists("clans/SHRT.txt"));
  EXPECT_NE(std::string::npos, dir.log().find("clan [SHRT] not loaded - not enough members"));
  EXPECT_NE(std::string::npos, dir.log().find("[../a] is no tag"));
  EXPECT_NE(std::string::npos, dir.log().find("1 clan(s) loaded"));
}

TEST_F(ClansTest, LeadersRanksAndRenaming) {
  three_members();
  EXPECT_EQ(1, c.leave("Ann"));  // the leader abdicates first
  EXPECT_EQ(1, c.expel_member("Bob", "Ann"));
  // set_member_rank() answers the other way round from its neighbours: true means refused, and
  // false means the rank was set.
  EXPECT_TRUE(c.set_member_rank("Bob", "Ann", 5));  // nobody unmakes the leader
  EXPECT_TRUE(c.set_member_rank("Ann", "Bob", 1));  // nor makes one
  EXPECT_TRUE(c.set_member_rank("Ann", "Ann", 2));
  EXPECT_FALSE(c.set_member_rank("Ann", "Cy", 5));
  EXPECT_TRUE(c.set_member_rank("Cy", "Bob", 5));  // rank 5 sets nothing
  // Only Cy's line has changed, and it was written at once, without a separate save.
  EXPECT_EQ("ABCD\n1:Ann\n2:Bob\n5:Cy\n", dir.read("clans/ABCD.txt"));

  EXPECT_EQ(1, c.change_leader("ABCD", "Bob", "Cy"));
  ASSERT_EQ(0, c.change_leader("ABCD", "Ann", "Bob"));
  EXPECT_TRUE(c.is_leader_of("Bob", "ABCD"));
  // The same call failed above while Ann led. The clan stays on disk with two members.
  EXPECT_EQ(0, c.leave("Ann"));

  EXPECT_EQ(1, c.rename_tag("Bob", "../x"));
  ASSERT_EQ(0, c.rename_tag("Bob", "NEW1"));
  EXPECT_FALSE(std::filesystem::exists("clans/ABCD.txt"));
  EXPECT_EQ("0:NEW1\n", dir.read("etc/clans.txt"));
  // Renaming moves the file to the new tag but leaves the full name, here still ABCD, on its first
  // line.
  EXPECT_EQ("ABCD\n1:Bob\n5:Cy\n", dir.read("clans/NEW1.txt"));
  EXPECT_EQ(1, c.create_clan("Zed", "../a", "x"));
  ASSERT_EQ(0, c.create_clan("Zed", "ZZ", "Zed's"));
  // A tag in use gives 2, apart from the 1 for a tag that is not allowed.
  EXPECT_EQ(2, c.rename_tag("Zed", "NEW1"));  // in use
}

TEST_F(ClansTest, DissolvingLeavesTheOtherClansAndADeletedTagIsGone) {
  three_members();
  ASSERT_EQ(0, c.create_clan("Zed", "UNR", "UNR"));  // unratified, in memory only
  ASSERT_EQ(0, c.dissolve("Ann"));
  EXPECT_FALSE(std::filesystem::exists("clans/ABCD.txt"));
  // UNR was never written, so the list file is empty although that clan still exists in memory.
  EXPECT_EQ("", dir.read("etc/clans.txt"));
  EXPECT_EQ("", c.get_clan_name("Bob"));
  EXPECT_EQ("UNR", c.get_clan_name("Zed"));
  EXPECT_EQ(1, c.dissolve("Ann"));
  EXPECT_EQ(0, c.rename_tag("Zed", "ABCD"));  // the dissolved clan's tag is free again
}

TEST_F(ClansTest, AClanFileThatCannotBeReplacedKeepsItsContent) {
  three_members();
  std::filesystem::remove("clans/ABCD.txt");
  // A folder that is not empty stands where the clan file belongs, and no file can be renamed over
  // it. The write must fail, and invite_member() must report it.
  std::filesystem::create_directories("clans/ABCD.txt");
  dir.put("clans/ABCD.txt/inside", "old");
  EXPECT_EQ(1, c.invite_member("Ann", "Dee"));
  EXPECT_EQ("old", dir.read("clans/ABCD.txt/inside"));
}

}  // namespace

// The clan commands through the real server: founding, inviting, the third member's
// ratification, the clan list after a restart, the refusals, and the member list.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/social/social_server.h"

namespace {

using talk::Lines;

// The "M " head is part of each line the tests compare, so it stands in the constant too. Two
// foundings expect this text, Anna's and Dee's.
const std::string CREATED =
    "M Clan creation successful! You should now invite some people to join, as your clan will not be saved until "
    "there are at least 3 members (including yourself).";

// Each test gets its own fixture and founds the clan afresh, so a test may expel members or
// dissolve the clan without touching the others. The helpers compare whole lists of lines: a line
// too many fails a test just as a missing one does.
class ClanCommands : public SocialServer {
 protected:
  // Anna founds ABCD and brings Bert and Cy in: the clan is ratified.
  void found_abcd() {
    // The server must be up before anyone can enter, and all three must be in the game before the
    // invitations, which go to players by name.
    start();
    enter("Anna", "tester1");
    enter("Bert", "tester2");
    enter("Cy", "tester3");
    // What type() gives back begins with the echo of the command and then has the answer. A
    // command without arguments is echoed with a blank after it, as in "M /join " below.
    EXPECT_EQ((Lines{"M /createclan ABCD", CREATED}), type("Anna", "/createclan ABCD"));
    // Bert joins before Cy is invited, so the clan goes from one member to two and then to three,
    // and it is Cy's /join that ratifies it.
    for (const char* name : {"Bert", "Cy"}) {
      EXPECT_EQ((Lines{"M /claninvite " + std::string(name), "M You have invited " + std::string(name) + " to join your clan!"}),
                type("Anna", std::string("/claninvite ") + name));
      // A hex escape in a C++ string takes in every hex digit that follows it. Here '/' and 't'
      // end the two escapes; a letter from a to f straight after one would be read as part of it.
      EXPECT_EQ((Lines{"M Anna has invited you to join the ABCD clan. Type \x15/join \x10to join."}), heard(name));
      EXPECT_EQ((Lines{"M /join ", "M You have joined the ABCD clan!"}), type(name, "/join"));
      // Anna's line about the newcomer is accounted for here, since her next command expects
      // nothing but its echo and its answer.
      EXPECT_EQ((Lines{"M " + std::string(name) + " has joined the ABCD clan!"}), heard("Anna"));
    }
    // Only Bert has this line still to come: he was a member when Cy joined, while at his own
    // joining there was only Anna to tell.
    EXPECT_EQ((Lines{"M Cy has joined the ABCD clan!"}), heard("Bert"));
  }
};

TEST_F(ClanCommands, FoundingAndRatificationKeepTheClanAcrossARestart) {
  found_abcd();
  // The first line belongs to /createclan and the second to Cy's /join; both must have been logged
  // by the time found_abcd() is done.
  EXPECT_TRUE(server_.wait_for_log("New clan \"ABCD\" created (but not ratified) by Anna"));
  EXPECT_TRUE(server_.wait_for_log("New clan \"ABCD\" ratified."));
  // The list file holds one "0:TAG" line for a ratified clan. It is read while the server still
  // runs, so the clan is written at ratification and not at shutdown.
  EXPECT_EQ("0:ABCD\n", slurp(server_.path("etc/clans.txt")));
  // Cy, who is not the leader, may ask for the list. The founder has rank 1, and the second and
  // third members have rank 2.
  EXPECT_EQ((Lines{"M /lcm ", "M Members of your clan:", "M (1) Anna", "M (2) Bert", "M (2) Cy", "M Total members: 3",
                   "M Use /expelmember to remove old & invalid members."}),
            type("Cy", "/lcm"));

  // The players leave before the server is stopped, and a clean exit status is asserted because
  // the restart below rests on it.
  leave_all();
  ASSERT_EQ(0, server_.stop(SIGTERM));
  // With the old log gone, the line awaited below can only come from the second run.
  server_.remove_file("sv_log.txt");
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  // A count of 1 shows that both the list and the clan's own file were read back from the same
  // folder.
  EXPECT_TRUE(server_.wait_for_log("1 clan(s) loaded")) << server_.log();
}

TEST_F(ClanCommands, RefusalsChangeNothing) {
  found_abcd();
  enter("Dee", "tester4");
  // The rows run in order against one clan. "/setrank Cy 5" is the one that succeeds, and the
  // rank-5 check and the member list below depend on it. Anna leads, so she can neither leave nor
  // abdicate to herself, and rank 1 cannot be given by /setrank. A bare /dissolveclan only asks
  // for the confirming word, so the clan is still there for the rows of Dee.
  expect_each("Anna", {
      {"/createclan WXYZ", {"M /createclan WXYZ", "M Leave your current clan before making a new one!"}},
      {"/claninvite Anna", {"M /claninvite Anna", "M You cannot invite yourself into your own clan!"}},
      {"/claninvite Bert", {"M /claninvite Bert", "M Bert is already a member of a clan. They must leave that clan before you can invite them to join yours."}},
      {"/claninvite Nobody", {"M /claninvite Nobody", "M Player not found!"}},
      {"/setrank Bert 1", {"M /setrank Bert 1", "M usage: setrank member rank[2+]",
                           "M Consult manual for details on ranks, but 2 is the highest that can be set, and use 5 for no permissions."}},
      {"/setrank Cy 5", {"M /setrank Cy 5", "M Set rank successful: Cy's new rank is 5."}},
      {"/abdicate Anna", {"M /abdicate Anna", "M Abdication failed: is Anna a member of the clan?"}},
      {"/leaveclan", {"M /leaveclan ", "M Failed to leave clan! Either you are the leader of a clan or are not in a clan."}},
      {"/dissolveclan", {"M /dissolveclan ", "M If you really want to dissolve the clan, type:", "M /dissolveclan DISSOLVE"}},
  });
  // Dee is in no clan, so her foundings get as far as the tag itself: ABCDE has five characters
  // where four are allowed, A-B has a hyphen, and ABCD is taken.
  expect_each("Dee", {
      {"/createclan ABCDE", {"M /createclan ABCDE", "M Clan-tag 4 must be characters maximum!"}},
      {"/createclan A-B", {"M /createclan A-B", "M Clan-tag must be alpha numeric characters only!"}},
      {"/createclan ABCD", {"M /createclan ABCD", "M Clan creation failed - make sure the clan tag is unique!"}},
      {"/claninvite Anna", {"M /claninvite Anna", "M Only clan leaders and officers may invite new members!"}},
  });
  // A rank-5 member may not invite either, before the name is looked at.
  EXPECT_EQ((Lines{"M /claninvite ", "M Only clan leaders and officers may invite new members!"}), type("Cy", "/claninvite"));
  // A second clan holds WXYZ; ABCD cannot take that tag, and nobody's tag changes.
  EXPECT_EQ((Lines{"M /createclan WXYZ", CREATED}), type("Dee", "/createclan WXYZ"));
  // Dee's clan has one member and is not ratified, yet its tag already counts as taken. Her
  // founding must therefore come before this line.
  EXPECT_EQ((Lines{"M /setclantag WXYZ", "M Clan-tag change failed ... tag is probably already in use!"}),
            type("Anna", "/setclantag WXYZ"));
  // The 5 beside Cy comes from the one successful /setrank; the members and the other ranks are as
  // found_abcd() left them.
  EXPECT_EQ((Lines{"M /lcm ", "M Members of your clan:", "M (1) Anna", "M (2) Bert", "M (5) Cy", "M Total members: 3",
                   "M Use /expelmember to remove old & invalid members."}),
            type("Bert", "/lcm"));
}

// The words of the leader and the officers refuse everybody else in their own words before
// anything is read or changed: an officer (Bert), a plain member (Cy, rank 5) and one of no
// clan (Dee). Nobody expels the leader.
TEST_F(ClanCommands, TheLeadersWordsRefuseTheOthers) {
  found_abcd();
  enter("Dee", "tester4");
  // This gives the three kinds of asker for the loops below: Bert keeps rank 2, Cy drops to 5 and
  // Dee has no clan.
  EXPECT_EQ((Lines{"M /setrank Cy 5", "M Set rank successful: Cy's new rank is 5."}), type("Anna", "/setrank Cy 5"));
  const std::string not_leader = "M You are not a leader of a clan!";
  for (const char* who : {"Bert", "Cy", "Dee"}) {
    // /abdicate and /setclantag are tried with and without an argument and refuse alike, so the
    // asker's right is tested before the argument. /dissolveclan comes with its confirming word,
    // so that nothing but the asker's standing can stop it.
    expect_each(who, {
                         {"/abdicate Cy", {"M /abdicate Cy", not_leader}},
                         {"/abdicate", {"M /abdicate ", not_leader}},
                         {"/setclanname The Big Ones", {"M /setclanname The Big Ones", not_leader}},
                         {"/setclantag WXYZ", {"M /setclantag WXYZ", not_leader}},
                         {"/setclantag", {"M /setclantag ", not_leader}},
                         {"/dissolveclan DISSOLVE",
                          {"M /dissolveclan DISSOLVE", "M You must be the leader of a clan to dissolve it!"}},
                         {"/expelmember Anna", {"M /expelmember Anna", "M Failed to expel clan member!"}},
                     });
  }
  // Bert is left out because an officer has more rights than these two; his invitation is tried
  // after the loop.
  for (const char* who : {"Cy", "Dee"}) {
    expect_each(who, {
                         {"/setrank Bert 5", {"M /setrank Bert 5", "M You are not a leader or officer of a clan!"}},
                         {"/expelmember Bert", {"M /expelmember Bert", "M Failed to expel clan member!"}},
                         {"/claninvite Dee", {"M /claninvite Dee", "M Only clan leaders and officers may invite new members!"}},
                     });
  }
  // This is the command that Cy and Dee were refused, so it was their standing and not the name
  // that failed. Dee never types /join, which is why the list below still counts three members.
  EXPECT_EQ((Lines{"M /claninvite Dee", "M You have invited Dee to join your clan!"}), type("Bert", "/claninvite Dee"))
      << "an officer may invite";
  // Nothing changed: the tag, the leader, the members and their ranks stand.
  EXPECT_EQ((Lines{"M /lcm ", "M Members of your clan:", "M (1) Anna", "M (2) Bert", "M (5) Cy", "M Total members: 3",
                   "M Use /expelmember to remove old & invalid members."}),
            type("Cy", "/lcm"));
  EXPECT_EQ((Lines{"M /who ", "M Anna, Bert, Cy, Dee", "M 4 player(s) online."}), type("Anna", "/who"));
}

TEST_F(ClanCommands, LeavingExpellingAndDissolving) {
  found_abcd();
  // The order matters: Cy leaves while Bert is still a member, so both Anna and Bert are told. The
  // clan then goes on with two members, as ratification is not undone.
  EXPECT_EQ((Lines{"M /leaveclan ", "M You have left the ABCD clan!"}), type("Cy", "/leaveclan"));
  EXPECT_EQ((Lines{"M Cy has left the ABCD clan!"}), heard("Anna"));
  EXPECT_EQ((Lines{"M Cy has left the ABCD clan!"}), heard("Bert"));
  // The one expelled gets a line of his own, worded differently from the answer to Anna.
  EXPECT_EQ((Lines{"M /expelmember Bert", "M Bert has been removed from the ABCD clan!"}), type("Anna", "/expelmember Bert"));
  EXPECT_EQ((Lines{"M You have been removed from the ABCD clan!"}), heard("Bert"));
  // Anna is now the only member left, and with the word DISSOLVE the command acts at once.
  EXPECT_EQ((Lines{"M /dissolveclan DISSOLVE", "M Clan dissolved successfully."}), type("Anna", "/dissolveclan DISSOLVE"));
  EXPECT_EQ((Lines{"M /lcm ", "M You are not a member of a clan!"}), type("Anna", "/lcm"));
  EXPECT_TRUE(server_.wait_for_log("Anna dissolved clan ABCD"));
  // The clan's line is gone from the list file, so a restart would not find it there.
  EXPECT_EQ("", slurp(server_.path("etc/clans.txt")));
}

}  // namespace

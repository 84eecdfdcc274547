// The login handshake against a scripted peer: the lines the real server never sends (or
// sends only in a state that is hard to reach), and what the client makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "client/login.h"
#include "client/program_state.h"
#include "client/server_rules.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/net/socket.h"
#include "tests/client/client_fixture.h"
#include "tests/client/scripted_peer.h"
#include "tests/common/temp_dir.h"
#include "tests/saved_global.h"

namespace {

// Runs the client's login in a single thread against a peer whose answers are queued beforehand.
// The constructor fills the global settings and tables and connects the two sockets; a test then
// queues the peer's lines, calls client_init, and checks its result, the messages shown and the
// global player and rules it filled. What the client sent stays in the peer's socket, so the tests
// read it with receive after client_init has returned.
class Handshake : public ClientTest {
 protected:
  Handshake() {
    // Twelve blank rows give the spell numbers 0 to 11, so the 3, 7 and 9 that a test sends all
    // lie inside the table.
    spells.rows.assign(12, spell_struct());
    sc.skills.assign(3, skill_struct());
    client_config.set("name", "Anna");
    client_config.set("dm", 0);
    // Set although dm is 0: the login line must then carry an x in its place, and the text shows
    // up at once if it is sent when it should not be.
    client_config.set("dm_passwd", "never-sent");
    account_password = "tester1-pw";
    machine_id = "1A2B3C4D";
    request_.account = "tester1";
    request_.program_name = "drel";
    // The connection is made before the peer answers: everything the peer says then
    // waits in the client's socket, so the handshake runs without a second thread.
    EXPECT_EQ(0, net.skcConnect("127.0.0.1", peer_.port()));
    EXPECT_TRUE(peer_.accept());
  }

  // The peer's answers, all sent at once, then the handshake.
  int handshake(const std::vector<std::string>& replies) {
    // The acknowledgement has to come first: with another first frame the login ends in a
    // connection error, before any reply is looked at.
    peer_.send_ack();
    for (const std::string& r : replies) peer_.send(r);
    return client_init(request_);
  }
  // For logins the server accepts: C0 takes the place of the refusal codes, and the lines of the
  // player's state follow it. A test changes just the line it is about and leaves the rest at
  // their defaults.
  int handshake_with(const PlayerStateLines& lines) {
    peer_.send_ack();
    peer_.send("C0");
    send_player_state(peer_, lines);
    return client_init(request_);
  }

  ScriptedPeer peer_;
  LoginRequest request_;
};

TEST_F(Handshake, LoginLineThenTheStateThenTheChecksums) {
  TempDir folder(true);  // no data files: every checksum is ffffffff
  PlayerStateLines lines;
  lines.init = "INIT 2 1 1 1 250 3 1 80 Sir_Anna F 1 2";
  // The x is no number. The expected list is 3 and 7, so the 9 behind it is not taken, though the
  // table has a row for it.
  lines.known_spells = "3 7 x 9";
  ASSERT_EQ(0, handshake_with(lines)) << display_.transcript();

  std::string login, checksums;
  ASSERT_TRUE(peer_.receive(login));
  EXPECT_EQ("C 540 tester1 tester1-pw Anna x drel 1A2B3C4D x x x 0 0 0 x 0 0 0 0", login);
  ASSERT_TRUE(peer_.receive(checksums));
  // One checksum here and twenty from the loop make the 21 that the client must report, joined by
  // colons.
  std::string expected = "Y ffffffff";
  for (int i = 1; i < 21; ++i) expected += ":ffffffff";
  EXPECT_EQ(expected, checksums);

  EXPECT_EQ(2, me.id);
  // The settings say dm 0 and the name Anna; what counts after the login is what the INIT line
  // says, here a 1 and Sir_Anna.
  EXPECT_TRUE(me.dm);
  EXPECT_EQ("Sir_Anna", me.name);
  EXPECT_EQ('F', me.gender);
  EXPECT_EQ(1, me.race);
  EXPECT_EQ(2, me.cls);
  EXPECT_TRUE(server_rules.permadeath_on);
  EXPECT_TRUE(server_rules.skill_cap_on);
  EXPECT_EQ(3, server_rules.remort_step);
  EXPECT_EQ(80, server_rules.stat_cap);
  // The figures from here on that are not in the two lines set above rest on the defaults of
  // PlayerStateLines; changing those defaults means changing these.
  EXPECT_EQ(7, me.x);
  EXPECT_EQ(1, me.map_level);
  EXPECT_EQ(5, me.get_base_sight());
  EXPECT_TRUE(PLAYER_LEVELS);
  EXPECT_EQ(50, server_rules.max_level);
  EXPECT_FLOAT_EQ(20.0f, me.skills[1]);
  EXPECT_FLOAT_EQ(1.5f, me.skill_bonus[1]);
  EXPECT_EQ((std::vector<int>{3, 7}), me.known_spells);
}

TEST_F(Handshake, HotkeysOfFiftyNineFieldsChangeNothingAndSixtyOneSetAll) {
  // A value other than the 1a that is sent, so that a slot the short line had touched would show.
  for (Item& i : me.item_binds) i = Item(0x99);
  PlayerStateLines short_line;
  for (int i = 0; i < 58; ++i) short_line.item_binds += "1a ";
  short_line.item_binds += "1a";  // 59 fields
  ASSERT_EQ(0, handshake_with(short_line));
  for (const Item& i : me.item_binds) EXPECT_EQ(Item(0x99), i);
}

// Each entry ends in a blank, so splitting the line gives an empty 61st field after the sixty
// entries. The digits are hexadecimal: 1a becomes 0x1a.
TEST_F(Handshake, HotkeysWithTheTrailingBlankSetAllSixty) {
  PlayerStateLines lines;
  for (int i = 0; i < 60; ++i) lines.item_binds += "1a ";  // 61 fields
  ASSERT_EQ(0, handshake_with(lines));
  for (const Item& i : me.item_binds) EXPECT_EQ(Item(0x1a), i);
}

TEST_F(Handshake, AStatusLineCutShortKeepsThePositionAndALongSkillsLineIsSafe) {
  // Values unlike the position the default line brings (7 for x), so that keeping them can be told
  // from reading them.
  me.x = 3;
  me.y = 4;
  PlayerStateLines lines;
  // Cuts from the last blank on, which takes away exactly the last field.
  lines.stats.erase(lines.stats.rfind(' '));  // 23 fields
  // The loop adds six characters at a time and stops at 5,004, which is 834 entries for a table of
  // three skills. The login must still succeed and the third skill be read.
  lines.skills.clear();
  while (lines.skills.size() < 5000) lines.skills += "12.34:";
  ASSERT_EQ(0, handshake_with(lines));
  EXPECT_EQ(3, me.x);
  EXPECT_EQ(4, me.y);
  EXPECT_FLOAT_EQ(12.34f, me.skills[2]);
}

TEST_F(Handshake, AnInitLineOfElevenFieldsIsAnInitialisationError) {
  PlayerStateLines lines;
  // Counted after the word INIT: the twelfth field, the class, is left out.
  lines.init = "INIT 0 0 0 0 0 0 0 0 Anna M 0";
  EXPECT_EQ(1, handshake_with(lines));
  EXPECT_TRUE(display_.said("Initialisation error!"));
}

TEST_F(Handshake, ASettingsLineCutShortFails) {
  PlayerStateLines lines;
  // Ten values follow the p, one fewer than in the settings line that hostile_client_test.cpp logs
  // in with.
  lines.settings = "p 1 0 0 1.0 1.0 50 0 0 0 0";
  EXPECT_EQ(1, handshake_with(lines));
}

struct ReplyCase {
  // Becomes the end of the test's name through the lambda below, so it must be unique and hold
  // only characters googletest accepts in a name.
  const char* name;
  std::vector<std::string> replies;  // after the acknowledgement
  int result;
  const char* message;  // "" for none
};

// Each case is a test of its own, with a new fixture and so a new connection.
class Replies : public Handshake, public ::testing::WithParamInterface<ReplyCase> {};

// A server's reason for refusing a new character is shown as plain text, cut to 200 bytes:
// its colour and other control bytes left out, a '%' shown as it is.
const std::string LONG_REASON = "C8 \x03Too %s\x01 many" + std::string(500, 'x');
// "Too %s many" is 11 characters once the two control bytes are gone, so 189 of the 500 x's fill
// it up to 200.
const std::string LONG_REASON_SHOWN = "Too %s many" + std::string(200 - 11, 'x');

TEST_P(Replies, EachReplyItsMessageAndResult) {
  const ReplyCase& c = GetParam();
  EXPECT_EQ(c.result, handshake(c.replies));
  if (*c.message) {
    EXPECT_TRUE(display_.said(c.message)) << display_.transcript();
  } else {
    EXPECT_TRUE(display_.messages.empty()) << display_.transcript();
  }
}

// C5 and C6 give the same result, 6, and differ in the message alone. C8 may carry a reason; one
// with nothing but blanks and control bytes gets the standard message. "C3 Wrong" and "C0 " show
// that these codes must match whole: with anything added they count as unknown and close the
// connection.
INSTANTIATE_TEST_SUITE_P(
    Client, Replies,
    ::testing::Values(ReplyCase{"C1", {"C1"}, 2,
                                "Some game files are out of date! Please run patch.exe by hand from your ZYT directory! ()"},
                      ReplyCase{"C2", {"C2"}, 3, "New character name exists!"},
                      ReplyCase{"C3", {"C3"}, 4, "Incorrect account login!"},
                      ReplyCase{"C4", {"C4"}, 5, "Already logged in!"},
                      ReplyCase{"C5", {"C5"}, 6, "Character not found!"},
                      ReplyCase{"C6", {"C6"}, 6, "Requested character not linked to this account!"},
                      ReplyCase{"C7", {"C7"}, 7, "You have been banned! You may plead your case on the forums: the game's forum"},
                      ReplyCase{"C8", {"C8"}, 8, "Character creation has been disabled on this server!"},
                      ReplyCase{"C8WithReason",
                                {"C8 This account has made 5 new characters in the last minute; wait a minute and try "
                                 "again."},
                                8, "This account has made 5 new characters in the last minute; wait a minute and try again."},
                      ReplyCase{"C8WithBlanksOnly", {"C8 \x01 "}, 8, "Character creation has been disabled on this server!"},
                      ReplyCase{"C8WithAnUnsafeReason", {LONG_REASON}, 8, LONG_REASON_SHOWN.c_str()},
                      ReplyCase{"C3WithText", {"C3 Wrong"}, 1, "Connection closed!"},
                      ReplyCase{"C9", {"C9"}, 1, "Connection closed!"},
                      ReplyCase{"CR", {"CR"}, 1, "The server cannot read this character at the moment; try again later."},
                      ReplyCase{"Empty", {""}, 1, "Connection closed!"},
                      ReplyCase{"C0Extra", {"C0 "}, 1, "Connection closed!"}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// While the server says the new character is still being made, the client waits on past
// its usual patience for a line, and tells the user once.
TEST_F(Handshake, WaitsWhileTheCharacterIsBeingMade) {
  request_.new_character = true;
  request_.new_name = "Nell";
  peer_.send_ack();
  for (int i = 0; i < 3; ++i) peer_.send("CW");
  peer_.send("C0");
  send_player_state(peer_, PlayerStateLines());
  ASSERT_EQ(0, client_init(request_)) << display_.transcript();
  const auto& said = display_.messages;
  // Three CW lines were sent, but the message may appear just once.
  EXPECT_EQ(1, std::count(said.begin(), said.end(), "Your character is being made; please wait ..."))
      << display_.transcript();
  std::string login;
  ASSERT_TRUE(peer_.receive(login));
  // The new name stands where Anna stands in the other logins. Searching backwards from position 0
  // can match only at the start, so this compares the beginning of the line and leaves the rest
  // open.
  EXPECT_EQ(0u, login.rfind("C 540 tester1 tester1-pw Nell ", 0)) << login;
}

// A stop (here the window's close button) ends the wait, though the login would go on.
TEST_F(Handshake, AStopEndsTheWaitForTheCharacter) {
  // These flags belong to the whole process; a stop left set would reach the tests that run after
  // this one.
  SavedGlobal<bool> quit(quit_flag), exit(exit_flag), allowed(close_allowed);
  request_.new_character = true;
  request_.new_name = "Nell";
  peer_.send_ack();
  peer_.send("CW");
  // With the acceptance and the full state already waiting, a client that overlooked the stop
  // would return 0.
  peer_.send("C0");
  send_player_state(peer_, PlayerStateLines());
  close_allowed = true;
  // Noted before client_init starts, as no other thread could press the button during the wait.
  // The message is still expected, so the CW is read before the stop takes effect.
  note_close_button();
  EXPECT_EQ(1, client_init(request_)) << display_.transcript();
  EXPECT_TRUE(exit_flag);
  EXPECT_TRUE(display_.said("Your character is being made; please wait ...")) << display_.transcript();
}

TEST_F(Handshake, FirstFrameOtherThanAcknowledgement) {
  peer_.send("?");
  EXPECT_EQ(1, client_init(request_));
  EXPECT_TRUE(display_.said("Connection error!"));
}

TEST_F(Handshake, ADungeonMasterSendsThePasswordOnlyWithDmSet) {
  client_config.set("dm", 1);
  peer_.send_ack();
  // A refusal is enough here: the login line has gone out by then, and no player state needs to be
  // sent.
  peer_.send("C3");
  EXPECT_EQ(4, client_init(request_));
  std::string login;
  ASSERT_TRUE(peer_.receive(login));
  EXPECT_EQ("C 540 tester1 tester1-pw Anna never-sent drel 1A2B3C4D x x x 0 0 0 x 0 0 0 0", login);
}

TEST_F(Handshake, APasswordWithABlankSendsNothing) {
  // Blanks separate the words of the login line, so this password would count as two and shift
  // every word after it.
  account_password = "two words";
  peer_.send_ack();
  EXPECT_EQ(9, client_init(request_)) << "the words were not sent";
  EXPECT_TRUE(display_.said("Account, password and character name must be filled in, without blanks."));
  std::string line;
  // Waits briefly for a line that must not come; a result of 9 alone would not prove that nothing
  // was sent.
  EXPECT_FALSE(peer_.receive(line, 300)) << line;
}

}  // namespace

// The message senders as the clients receive them: who hears what, and in which words.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "common/config.h"
#include "common/net/transfer.h"
#include "services/game_clock.h"
#include "services/jail.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "tests/server/connected_players.h"

namespace {

using Lines = std::deque<std::string>;

// The parentheses matter: they pick the count-and-character constructor and give one byte of value
// 24, where braces would give two bytes, 1 and 24.
const std::string DEFAULT_COLOUR(1, 24);
const std::string PARTY_COLOUR(1, 23);

// The tests rely on lines(slot) handing over what arrived since the last call and emptying it, so
// each expectation covers only the sends just before it.
class Messages : public ConnectedPlayers {};

TEST_F(Messages, SendMessageLetters) {
  join(0, "Alice", 1, 10, 10);
  struct Case {
    MessageKind kind;
    const char* expected;
  } cases[] = {{MessageKind::plain, "M hi"}, {MessageKind::combat, "O hi"}, {MessageKind::help, "P hi"}};
  for (const Case& c : cases) {
    send_message(0, "hi", c.kind);
    EXPECT_EQ(Lines{c.expected}, lines(0)) << c.expected;
  }
  send_message(0, "hi");
  EXPECT_EQ(Lines{"M hi"}, lines(0)) << "the plain kind is the default";
}

TEST_F(Messages, ServerMsgReachesTheLevelOrEveryoneInTheGame) {
  join(0, "Alice", 1, 10, 10);
  join(1, "Bob", 2, 10, 10);
  join(2, "Carol", 1, 10, 10).in_use = false;  // connected, not logged in
  // Colour 0 puts no colour byte before the text and level -1 reaches every level; the second call
  // passes 24 and 1, so the byte appears and Bob on level 2 hears nothing.
  server_msg("hello", 0, -1);
  EXPECT_EQ(Lines{"M hello"}, lines(0));
  EXPECT_EQ(Lines{"M hello"}, lines(1));
  EXPECT_EQ(Lines{}, lines(2));
  server_msg("level one", 24, 1);
  EXPECT_EQ(Lines{"M " + DEFAULT_COLOUR + "level one"}, lines(0));
  EXPECT_EQ(Lines{}, lines(1));
  EXPECT_EQ(Lines{}, lines(2));
}

TEST_F(Messages, LocalMsgReachesNineSquaresInAStraightLineOnly) {
  Player& speaker = join(0, "Alice", 1, 10, 10);
  join(1, "Bob", 1, 19, 10);    // exactly 9 away
  // Neither axis differs by more than 9, so a check of each axis alone would let her hear; the
  // straight line, sqrt(81 + 1), is just too long.
  join(2, "Carol", 1, 19, 11);  // 9.06 away
  join(3, "Dave", 2, 10, 10);   // another level
  // Unlike in server_msg, colour 0 here still puts a colour byte before the text: the default, 24.
  local_msg(&speaker, "boom", false, 0);
  EXPECT_EQ(Lines{"M " + DEFAULT_COLOUR + "boom"}, lines(0));
  EXPECT_EQ(Lines{"M " + DEFAULT_COLOUR + "boom"}, lines(1));
  EXPECT_EQ(Lines{}, lines(2));
  EXPECT_EQ(Lines{}, lines(3));
  // The flag turns the letter from M to O, and colour 19 arrives as the byte 0x13.
  local_msg(&speaker, "hit", true, 19);
  EXPECT_EQ(Lines{"O \x13hit"}, lines(0));
  EXPECT_EQ(Lines{"O \x13hit"}, lines(1));
  local_msg(nullptr, "nobody", false, 0);
  EXPECT_EQ(Lines{}, lines(0));
}

TEST_F(Messages, EmoteIsHeardWithinFiveSquares) {
  Player& alice = join(0, "Alice", 1, 10, 10);
  join(1, "Bob", 1, 15, 10);    // 5 away
  join(2, "Carol", 1, 16, 10);  // 6 away
  // 3 east and 4 south make sqrt(9 + 16) = 5, on the limit and still heard; adding the axes would
  // give 7 and shut him out.
  join(3, "Dave", 1, 13, 14);   // 5 away on a slant
  join(4, "Eve", 2, 10, 10);
  send_emote(0, "waves.");
  const Lines heard{"M " + PARTY_COLOUR + "Alice waves."};
  EXPECT_EQ(heard, lines(0));
  EXPECT_EQ(heard, lines(1));
  EXPECT_EQ(Lines{}, lines(2));
  EXPECT_EQ(heard, lines(3));
  EXPECT_EQ(Lines{}, lines(4));

  // With this value set, even a negative one, the typed words are dropped and the growl goes out
  // in their place.
  alice.set_health(HN_WEREWOLF_FORM, -1);
  send_emote(0, "smiles sweetly.");
  EXPECT_EQ(Lines{"M " + PARTY_COLOUR + "Alice growls at you menacingly."}, lines(1));
}

TEST_F(Messages, PartyMessageGoesToTheSenderAndHisParty) {
  join(0, "Alice", 1, 10, 10).party = 3;
  // Another level and a distant square: only the party number decides who hears.
  join(1, "Bob", 5, 90, 90).party = 3;
  join(2, "Carol", 1, 10, 11).party = 4;
  join(3, "Dave", 1, 10, 12);  // in no party
  send_party_message(0, "regroup");
  // The sender gets his bare words back, without the name and colour byte that the others see.
  EXPECT_EQ(Lines{"M regroup"}, lines(0));
  EXPECT_EQ(Lines{"M Alice (party): " + PARTY_COLOUR + "regroup"}, lines(1));
  EXPECT_EQ(Lines{}, lines(2));
  EXPECT_EQ(Lines{}, lines(3));
}

TEST_F(Messages, ChatColours) {
  EXPECT_EQ(19, get_chat_colour('e'));
  EXPECT_EQ(18, get_chat_colour('g'));
  EXPECT_EQ(24, get_chat_colour('t'));
  EXPECT_EQ(24, get_chat_colour(0));
}

TEST_F(Messages, MultilineMessageSendsTheTitleAndATwoLineWindow) {
  join(0, "Alice", 1, 10, 10);
  // The doubled backslash sends a backslash and an n, not a newline. The text before "::" becomes
  // the title line; in the rest that pair becomes the byte 0x1f and underscores become spaces.
  send_multiline_message(0, "Notice board::first_line\\nsecond line");
  Lines got = lines(0);
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ("M " + DEFAULT_COLOUR + "Notice board", got[0]);
  ASSERT_EQ('q', got[1][0]);
  // The window's text is compressed right behind the letter q, so that letter is cut off before
  // inflating.
  EXPECT_EQ("first line\x1fsecond line", inflate(got[1].substr(1)));

  send_multiline_message(0, "only_a window");
  got = lines(0);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("only a window", inflate(got[0].substr(1)));
}

TEST_F(Messages, AnnouncementBreaksLinesAtNewlines) {
  join(0, "Alice", 1, 10, 10);
  // Here the newline is a real one, and it too becomes 0x1f; no title is split off.
  send_announcement(0, "Server_news\nrestart at noon");
  Lines got = lines(0);
  ASSERT_EQ(1u, got.size());
  ASSERT_EQ('q', got[0][0]);
  EXPECT_EQ("Server news\x1frestart at noon", inflate(got[0].substr(1)));
}

TEST_F(Messages, JailNeedsAConfiguredPosition) {
  Player& alice = join(0, "Alice", 1, 10, 10);
  for (const char* bad : {"", "10,10", "a,b,c"}) {
    server_config.set("jail", bad);
    // True means failure: the player is neither moved nor marked as jailed.
    EXPECT_TRUE(jail_player(0)) << bad;
    EXPECT_EQ(Lines{}, lines(0)) << bad;
  }
  EXPECT_EQ(0, alice.get_health(HN_JAILED));
  server_config.set("jail", "12,34,7");
  EXPECT_FALSE(jail_player(0));
  // The setting reads x,y,level, while the L line puts the level first: "12,34,7" becomes "L 7 12
  // 34".
  EXPECT_EQ(Lines{"L 7 12 34"}, lines(0));
  EXPECT_EQ(180, alice.get_health(HN_JAILED));
}

TEST_F(Messages, TimeAndPositionLines) {
  join(0, "Alice", 3, 10, 10);
  world_time = 9 * 60 + 5;
  moon_phase = 4;
  send_time(0, false);
  send_world_time(0);
  EXPECT_EQ(0, send_player_to_xyz(0, 5, 6, 7));
  reveal_map(0, true);
  fake_pd(0);
  // World time counts minutes, 9 * 60 + 5 = 545, and the minute is padded to two digits. The extra
  // parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ((Lines{"M The time is 9:05.", "t 545 4", "L 7 5 6", "z 3 1", "Q"}), lines(0));
  send_time(0, true);
  Lines scrambled = lines(0);
  ASSERT_EQ(1u, scrambled.size());
  int hour = -1, minute = -1;
  ASSERT_EQ(2, std::sscanf(scrambled[0].c_str(), "M The time is %d:%d.", &hour, &minute));
  // The scrambled time cannot be foretold, so only its form and range are checked.
  EXPECT_TRUE(hour >= 0 && hour < 24 && minute >= 0 && minute < 60);
}

TEST_F(Messages, StateLinesGoToPlayerSlotsOnly) {
  Player& alice = join(0, "Alice", 3, 10, 10);
  sync_all(0);
  sync_arms(0);
  Lines got = lines(0);
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(alice.mk_stats_line(false), got[0]);
  EXPECT_EQ('@', got[1][0]);
  EXPECT_EQ('#', got[2][0]);
  alice.polymorph_code = 0x2a5;
  alice.poly_thaco = 3;
  alice.poly_str_factor = 1.5f;
  sync_polymorph(0);
  // The code travels in hexadecimal without a prefix, and the factors with six decimals.
  EXPECT_EQ(Lines{"y 2a5 3 0 0 0 0 0 0 1.500000 0.000000 0.000000"}, lines(0));
  sync_all(150);  // a monster has no state lines
  sync_health(-1);
  EXPECT_EQ(Lines{}, lines(0));
}

TEST_F(Messages, PendingLinesLeaveAsOneMessageEachAndAreEmptied) {
  join(0, "Alice", 1, 10, 10);
  join(1, "Bob", 1, 10, 10).in_use = false;  // not in the game (any more)
  pending_player_lines[0] = "o 150 3 4";
  pending_player_lines[1] = "o 151 3 4";
  pending_player_lines[4] = "o 152 3 4";  // a slot nobody holds
  flush_pending_player_lines();
  EXPECT_EQ(Lines{"o 150 3 4"}, lines(0));
  EXPECT_EQ(Lines{}, lines(1));
  // Text for slots that could not receive it is emptied too, so it cannot reach whoever takes the
  // slot later.
  for (const std::string& pending : pending_player_lines) EXPECT_EQ("", pending);
}

TEST_F(Messages, MessageOfTheDay) {
  join(0, "Alice", 1, 10, 10);
  send_motd(0);
  EXPECT_EQ(Lines{}, lines(0)) << "no motd.txt: nothing";
  spit("motd.txt", "Welcome!\r\nBe nice.\n");
  send_motd(0);
  // The file is read at the call, so one written after the first call counts. Carriage returns are
  // stripped, and the final newline adds no empty message.
  EXPECT_EQ((Lines{"M Welcome!", "M Be nice."}), lines(0));
}

}  // namespace

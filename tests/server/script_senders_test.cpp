// The senders as scripts call them: each call of a script reaches the same players with the
// same lines as the server's own call, and argument errors stop the call before it sends.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "common/combat_codes.h"
#include "common/event_types.h"
#include "common/items/item_list.h"
#include "scriptapi/script_api.h"
#include "server/server_api.h"
#include "services/events.h"
#include "services/messages.h"
#include "tests/script_runner.h"
#include "tests/server/connected_players.h"
#include "tests/server/fake_levels.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"

namespace {

using Lines = std::deque<std::string>;
using Received = std::map<int, Lines>;  // slot -> its lines; slots not listed get nothing

// The count-and-character constructor gives a string of one byte with the code 24; with braces it
// would hold two characters.
const std::string DEFAULT_COLOUR(1, 24);
const std::string PARTY_COLOUR(1, 23);

// One row of the table: the chunk and the direct call must bring the same lines. When own_lines_of
// names a slot, expected is not looked at, and the check is that this slot alone received
// something.
struct SenderCase {
  const char* chunk;             // the script's call
  std::function<void()> direct;  // the server's own call
  Received expected;             // what each slot receives
  // The empty default suits a chunk that returns nothing. Since an error comes back as text,
  // comparing with it also shows that the call went through.
  const char* result = "";       // what the script's call answers
  int own_lines_of = -1;         // a player's own state lines: the server's call tells what
};

// Alice and Bob (one party) on level 1, two squares apart; Carol on level 2.
class ScriptSenders : public ConnectedPlayers {
 protected:
  // The levels are added before players join on them. join gives back the player, so his party can
  // be set in the same statement; Carol is given none here. A failed ASSERT in SetUp keeps the
  // test body from running.
  void SetUp() override {
    ConnectedPlayers::SetUp();
    levels.add(1);
    levels.add(2);
    join(0, "Alice", 1, 10, 10).party = 3;
    join(1, "Bob", 1, 12, 10).party = 3;
    join(2, "Carol", 2, 10, 10);
    ASSERT_EQ(1, drel_script_api_open(script.L));
    ASSERT_EQ(1, tolua_drel_server_api_open(script.L));
  }
  // Collects the lines of the three joined players. The tests count on lines() emptying a player's
  // queue: the next call then holds only what was sent since. A slot without lines gets no entry,
  // so the map compares directly with one that names just the receivers.
  Received received() {
    Received got;
    for (int slot = 0; slot < 3; ++slot) {
      Lines l = lines(slot);
      if (!l.empty()) got[slot] = l;
    }
    return got;
  }

  FakeLevels levels;
  ScriptRunner script;
};

TEST_F(ScriptSenders, EachCallSendsWhatTheServersOwnCallSends) {
  // 545 minutes, which send_time tells as 9:05.
  world_time = 9 * 60 + 5;
  // A player's creature id is his slot, and 4321 belongs to nobody, so its call sends nothing.
  // simple_send_event fills in the creature's own square: Bob's line has 12 10 before the event,
  // and the 10 10 given to the call after it. Of the two flags after send_message's text, the
  // second alone makes a combat line (O), both together a help line (P).
  const SenderCase cases[] = {
      {"send_message(0, 'hi')", [] { send_message(0, "hi"); }, {{0, {"M hi"}}}},
      {"send_message(0, 'hi', nil, true)", [] { send_message(0, "hi", MessageKind::combat); }, {{0, {"O hi"}}}},
      {"send_message(0, 'hi', true, true)", [] { send_message(0, "hi", MessageKind::help); }, {{0, {"P hi"}}}},
      {"send_party_message(0, 'regroup')", [] { send_party_message(0, "regroup"); },
       {{0, {"M regroup"}}, {1, {"M Alice (party): " + PARTY_COLOUR + "regroup"}}}},
      {"server_msg('hello')", [] { server_msg("hello", 0, -1); },
       {{0, {"M hello"}}, {1, {"M hello"}}, {2, {"M hello"}}}},
      {"server_msg('one', 24, 1)", [] { server_msg("one", 24, 1); },
       {{0, {"M " + DEFAULT_COLOUR + "one"}}, {1, {"M " + DEFAULT_COLOUR + "one"}}}},
      {"local_msg(get_sent_ptr(1), 'boom')", [] { local_msg(get_sent_ptr(1), "boom", false, 0); },
       {{0, {"M " + DEFAULT_COLOUR + "boom"}}, {1, {"M " + DEFAULT_COLOUR + "boom"}}}},
      {"local_msg(get_player_ptr(0), 'hit', true, 19)", [] { local_msg(get_sent_ptr(0), "hit", true, 19); },
       {{0, {"O \x13hit"}}, {1, {"O \x13hit"}}}},
      {"local_msg(nil, 'nobody')", [] { local_msg(nullptr, "nobody", false, 0); }, {}},
      {"send_event(1, 0, 10, 10, EVENT_MAGIC, 4)", [] { send_event(1, 0, 10, 10, EVENT_MAGIC, 4, -1, -1); },
       {{0, {"E 0 10 10 1 4 -1 -1 1"}}, {1, {"E 0 10 10 1 4 -1 -1 1"}}}},
      {"simple_send_event(1, EVENT_MISSLE, MISSLE_FIREBALL, 10, 10)",
       [] { simple_send_event(1, EVENT_MISSLE, MISSLE_FIREBALL, 10, 10); },
       {{0, {"E 1 12 10 6 2 10 10 1"}}, {1, {"E 1 12 10 6 2 10 10 1"}}}},
      {"simple_send_event(4321, EVENT_MAGIC)", [] { simple_send_event(4321, EVENT_MAGIC, 0, -1, -1); }, {}},
      {"cancel_event(1, 5, 6, 7, 8)", [] { cancel_event(1, 5, 6, 7, 8); },
       {{0, {"e 1 5 6 7 8"}}, {1, {"e 1 5 6 7 8"}}}},
      {"fake_pd(2)", [] { fake_pd(2); }, {{2, {"Q"}}}},
      {"send_ship_health(0)", [] { send_ship_health(0); }, {{0, {"v 0 0"}}}},
      {"reveal_map(2, true)", [] { reveal_map(2, true); }, {{2, {"z 2 1"}}}},
      {"reveal_map(2, nil)", [] { reveal_map(2, false); }, {{2, {"z 2 0"}}}},
      {"send_time(0, false)", [] { send_time(0, false); }, {{0, {"M The time is 9:05."}}}},
      {"return send_player_to_xyz(1, 5, 6, 7)", [] { send_player_to_xyz(1, 5, 6, 7); }, {{1, {"L 7 5 6"}}}, "0"},
      {"sync_stats(1)", [] { sync_stats(1); }, {}, "", 1},
      {"sync_health(1)", [] { sync_health(1); }, {}, "", 1},
      {"sync_arms(1)", [] { sync_arms(1); }, {}, "", 1},
      {"sync_all(1)", [] { sync_all(1); }, {}, "", 1},
      {"return send_announcement(0, 'News\\nat noon')", [] { send_announcement(0, "News\nat noon"); }, {},
       "News\nat noon", 0},
  };
  // The script's lines are taken before the server's own call runs, so the two sets do not mix.
  // The expected lines are compared as well, because both calls could be wrong in the same way.
  for (const SenderCase& c : cases) {
    EXPECT_EQ(c.result, script.run(c.chunk)) << c.chunk;
    const Received by_script = received();
    c.direct();
    const Received by_server = received();
    EXPECT_EQ(by_server, by_script) << c.chunk;
    if (c.own_lines_of >= 0) {
      // begin() below needs an entry, so an empty map must stop the test here. A size of one also
      // means that no other player was told.
      ASSERT_EQ(1u, by_script.size()) << c.chunk;
      EXPECT_EQ(c.own_lines_of, by_script.begin()->first) << c.chunk;
    } else {
      EXPECT_EQ(c.expected, by_script) << c.chunk;
    }
  }
}

// The status functions take a creature id: 1 is Bob, 2 is Carol, and 4321 is nobody, for whom
// reading gives 0 and setting does nothing.
TEST_F(ScriptSenders, StatusByCreatureId) {
  EXPECT_EQ("", script.run("set_health(1, HN_BLIND, 5)"));
  EXPECT_EQ(5, player_table[1].get_health(HN_BLIND));
  Received got = received();
  ASSERT_EQ(1u, got.size()) << "only Bob is told";
  // The indexing below is valid only if a line came.
  ASSERT_EQ(1u, got[1].size());
  EXPECT_EQ('@', got[1][0][0]);
  // sync_health sends the state as it now stands, so an equal line shows that set_health had told
  // Bob his new status.
  sync_health(1);
  EXPECT_EQ(got[1], lines(1)) << "his health line";

  EXPECT_EQ("5,0,0", script.eval("get_health(1, HN_BLIND), get_health(2, HN_BLIND), get_health(4321, HN_BLIND)"));
  EXPECT_EQ("", script.run("set_health(4321, HN_BLIND, 5)"));
  EXPECT_EQ(Received{}, received()) << "nobody to change: nothing sent";
  // 70000 stops at the top of the range; wrapping round at 65536 would have given 4464.
  EXPECT_EQ("", script.run("set_health(1, HN_BLIND, 70000)"));
  EXPECT_EQ(32767, player_table[1].get_health(HN_BLIND)) << "a status holds 16 bits";
}

// The first change turns one of the three items into 0x11, leaving 2 and 1, and the wielded weapon
// changes with it. The client's line carries the codes in hex, hence 10 and 11.
TEST_F(ScriptSenders, ChangingAPlayersItemTellsHisClient) {
  player_inventories[0].add(Item(0x10), 3);
  player_table[0].weapon = Item(0x10);
  EXPECT_EQ("", script.run("change_player_item_code(0, Item(0x10), Item(0x11))"));
  EXPECT_EQ(Item(0x11), player_table[0].weapon);
  EXPECT_EQ(2, player_inventories[0].get_qty(Item(0x10)));
  EXPECT_EQ(1, player_inventories[0].get_qty(Item(0x11)));
  EXPECT_EQ(Lines{"k 10 11 0"}, lines(0));

  // With the two extra arguments both remaining items change at once, not just one.
  EXPECT_EQ("", script.run("change_player_item_code(0, Item(0x10), Item(0x12), false, true)"));
  EXPECT_EQ(2, player_inventories[0].get_qty(Item(0x12)));
  EXPECT_EQ(Lines{}, lines(0)) << "the client is not told";
}

TEST_F(ScriptSenders, ArgumentErrorsSendNothing) {
  // A missing argument differs from nil: reveal_map(0) is refused here, while reveal_map(2, nil)
  // passes in the table above. The other way round, server_msg works without a colour but refuses
  // nil for it.
  const struct {
    const char* chunk;
    const char* error;
  } cases[] = {
      {"send_message(0, 'hi', 1)", "error in function 'send_message'."},
      {"send_message(0, 'hi', false, false, false)", "error in function 'send_message'."},
      {"reveal_map(0)", "error in function 'reveal_map'."},
      {"send_time(0)", "error in function 'send_time'."},
      {"server_msg('x', nil)", "error in function 'server_msg'."},
      {"local_msg(5, 'x')", "error in function 'local_msg'."},
      {"send_event(1, 0, 10, 10, 1)", "error in function 'send_event'."},
      {"cancel_event(1, 5, 6, 7)", "error in function 'cancel_event'."},
      {"set_health(0, 1)", "error in function 'set_health'."},
      {"change_player_item_code(0, nil, Item(1))", "error in function 'change_player_item_code'."},
  };
  for (const auto& c : cases) {
    const std::string got = script.run(c.chunk);
    // The message is searched for, not compared whole, so the error may carry more text around it.
    EXPECT_NE(std::string::npos, got.find(c.error)) << c.chunk << ": " << got;
  }
  // One check after the loop covers every case, since lines stay queued until they are taken.
  EXPECT_EQ(Received{}, received());
}

}  // namespace

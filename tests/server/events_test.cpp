// Who sees an event ("E" line), where, and the identity lines exchanged when a player joins.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "common/utils.h"
#include "services/events.h"
#include "services/messages.h"
#include "tests/server/connected_players.h"
#include "tests/server/fake_levels.h"

namespace {

using Lines = std::deque<std::string>;

constexpr int LEVEL = 1;
constexpr int MONSTER = 150;

struct EventCase {
  const char* name;
  int id, x, y, typ, styp, tx, ty;
  // Slot -> the event square that slot is sent; slots not listed get nothing.
  std::map<int, std::pair<int, int>> seen;
  std::function<void(FakeLevels&)> level_setup = nullptr;
};

// Printed in place of the raw bytes when a case fails.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// Players on level 1 at (10,10), (14,10), (15,10) and (19,10); slot 4 on level 2.
class Events : public ConnectedPlayers, public ::testing::WithParamInterface<EventCase> {
 protected:
  void SetUp() override {
    ConnectedPlayers::SetUp();
    join(0, "Alice", LEVEL, 10, 10);
    join(1, "Bob", LEVEL, 14, 10);
    join(2, "Carol", LEVEL, 15, 10);
    join(3, "Dave", LEVEL, 19, 10);
    join(4, "Eve", 2, 10, 10);
    levels.add(LEVEL);
    levels.add(2);
  }
  FakeLevels levels;
};

TEST_P(Events, ReachTheReadyPlayersWhoCanSeeThem) {
  const EventCase& c = GetParam();
  if (c.level_setup) c.level_setup(levels);
  send_event(LEVEL, c.id, c.x, c.y, c.typ, c.styp, c.tx, c.ty);
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    Lines expected;
    auto it = c.seen.find(slot);
    if (it != c.seen.end())
      expected.push_back(sprintf_to_string("E %d %d %d %d %d %d %d %d", c.id, it->second.first, it->second.second,
                                           c.typ, c.styp, c.tx, c.ty, LEVEL));
    EXPECT_EQ(expected, lines(slot)) << "slot " << slot;
  }
}

const std::pair<int, int> AT_10_10{10, 10};

INSTANTIATE_TEST_SUITE_P(
    Server, Events,
    ::testing::Values(
        // Another creature's event: seen 4 squares around it.
        EventCase{"MonsterWithinFour", MONSTER, 10, 10, 1, 0, -1, -1, {{0, AT_10_10}, {1, AT_10_10}}},
        // A player's own event: he sees it 9 squares away, the others 4.
        EventCase{"OwnEventNine", 0, 18, 10, 1, 0, -1, -1, {{0, {18, 10}}, {1, {18, 10}}, {2, {18, 10}}, {3, {18, 10}}}},
        // A step is shown neither to the stepper nor to whoever stands on the square.
        EventCase{"StepNotToStepper", 0, 11, 10, 2, 0, -1, -1, {{1, {11, 10}}, {2, {11, 10}}}},
        EventCase{"StepNotToWhoStandsThere", MONSTER, 14, 10, 2, 0, -1, -1, {{0, {14, 10}}, {2, {14, 10}}}},
        EventCase{"StepWithSubtypeToStepper", 0, 10, 10, 2, 1, -1, -1, {{0, AT_10_10}, {1, AT_10_10}}},
        // Type 13 is shown to its own creature on his own square.
        EventCase{"Type13AtOwnSquare", 0, 30, 30, 13, 0, -1, -1, {{0, AT_10_10}}},
        EventCase{"Type3ToSelfOnly", 0, 10, 10, 3, 0, -1, -1, {{0, AT_10_10}}},
        EventCase{"Type22ToSelfOnly", 0, 10, 10, 22, 0, -1, -1, {{0, AT_10_10}}},
        EventCase{"Type8ToOthersOnly", 0, 10, 10, 8, 0, -1, -1, {{1, AT_10_10}}},
        // Far from the event but near its target square.
        EventCase{"NearTheTarget", MONSTER, 50, 50, 1, 0, 15, 10, {{1, {50, 50}}, {2, {50, 50}}, {3, {50, 50}}}},
        // On a ring level everyone on the level sees everything but the suppressed kinds.
        EventCase{"RingLevelEveryone", MONSTER, 90, 90, 1, 0, -1, -1,
                  {{0, {90, 90}}, {1, {90, 90}}, {2, {90, 90}}, {3, {90, 90}}},
                  [](FakeLevels& l) { l.levels[LEVEL].ring = true; }},
        EventCase{"RingLevelStillSuppresses", 0, 10, 10, 22, 0, -1, -1, {{0, AT_10_10}},
                  [](FakeLevels& l) { l.levels[LEVEL].ring = true; }},
        EventCase{"LevelNotLoaded", MONSTER, 10, 10, 1, 0, -1, -1, {}, [](FakeLevels& l) { l.levels.erase(LEVEL); }}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

class EventRecipients : public Events {};

TEST_F(EventRecipients, OnlyReadyPlayersSeeEventsAndCancels) {
  player_table[1].entered = false;  // still loading
  send_event(LEVEL, MONSTER, 12, 10, 1, 0, -1, -1);
  cancel_event(LEVEL, 1, 2, 3, 4);
  EXPECT_EQ((Lines{"E 150 12 10 1 0 -1 -1 1", "e 1 1 2 3 4"}), lines(0));
  EXPECT_EQ(Lines{}, lines(1));
  EXPECT_EQ((Lines{"E 150 12 10 1 0 -1 -1 1", "e 1 1 2 3 4"}), lines(2));
  EXPECT_EQ(Lines{"e 1 1 2 3 4"}, lines(3));
  EXPECT_EQ(Lines{}, lines(4));
}

TEST_F(EventRecipients, SimpleEventTakesTheCreaturesPlace) {
  simple_send_event(1, 1, 0, -1, -1);
  EXPECT_EQ(Lines{"E 1 14 10 1 0 -1 -1 1"}, lines(0));
  simple_send_event(MONSTER, 1, 0, -1, -1);  // no such creature
  EXPECT_EQ(Lines{}, lines(0));
}

class PlayerJoined : public ConnectedPlayers {};

TEST_F(PlayerJoined, JoiningExchangesIdentitiesAndAnnounces) {
  Player& alice = join(0, "Alice", 1, 10, 10);
  alice.clan = "Knights";
  alice.weapon = Item(0x41);
  Player& bob = join(1, "Bob", 2, 10, 10);
  bob.shield = Item(0x9a);
  Player& carol = join(3, "Carol", 1, 10, 10);  // a dungeon master logged on hidden
  carol.dm = carol.dm_invisible = true;
  carol.set_health(HN_INVISIBLE, -1);

  send_player_joined(0, true);
  const std::string joined = "M " + std::string(1, 24) + "Alice has joined the game.";
  const std::string alice_line = "i\t0\tn\tAlice[Knights]\t41\t0";
  EXPECT_EQ((Lines{joined, alice_line}), lines(1));
  EXPECT_EQ((Lines{joined, alice_line}), lines(3));
  // The hidden dungeon master is not counted among the others online.
  EXPECT_EQ((Lines{"i\t1\tn\tBob\t0\t9a", "i\t3\tn\tCarol\t0\t0",
                   "M 1 other player(s) online - type /w to see who's on."}),
            lines(0));
}

TEST_F(PlayerJoined, AHiddenDungeonMasterJoinsSilently) {
  join(0, "Alice", 1, 10, 10);
  Player& carol = join(1, "Carol", 1, 10, 10);
  carol.dm = carol.dm_invisible = true;
  send_player_joined(1, true);
  EXPECT_EQ(Lines{"i\t1\tn\tCarol\t0\t0"}, lines(0));
}

TEST_F(PlayerJoined, EquipmentChangeResendsTheIdentityToEveryoneAndHimself) {
  Player& alice = join(0, "Alice", 1, 10, 10);
  join(2, "Bob", 1, 10, 10);
  alice.weapon = Item(0x41);
  alice.perks[PERK_DONT_SHOW_WEAPONS] = true;
  send_player_joined(0, false);
  EXPECT_EQ(Lines{"i\t0\tn\tAlice\t0\t0"}, lines(0));
  EXPECT_EQ(Lines{"i\t0\tn\tAlice\t0\t0"}, lines(2));
}

}  // namespace

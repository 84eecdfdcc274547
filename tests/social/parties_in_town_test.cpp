// Parties, the flag game's teams and the ships inside the test process, on the bundled town,
// where a test places players on chosen squares, fixes the random stream or marks the town
// a flag-game level: the operations the party commands, the flag triggers and the ship
// handlers call, with what each player's client receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "common/items/base_codes.h"
#include "common/net/socket.h"
#include "platform/random.h"
#include "actions/squares.h"
#include "server/sessions/leaving.h"
#include "server/view_seams.h"
#include "services/ctf_services.h"
#include "social/ctf.h"
#include "social/parties.h"
#include "social/ships.h"
#include "tests/server/in_process_world.h"
#include "tests/server/session_fixture.h"
#include "tests/server/test_client.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/view_services.h"

namespace {

using Lines = std::deque<std::string>;

// Gives each joined slot a real client, so that a test can call a party, flag or ship operation
// directly and compare exactly what each player was sent. The usual order is join, set the state
// by hand, drain, call, then lines. Ships and team scores are globals that outlive a test, so
// TearDown clears them before the session itself is taken down.
class PartiesInTown : public SessionTest {
 protected:
  // Sent as the last line before reading, so that a reader knows where to stop without waiting for
  // a timeout; it must not equal a line the server sends.
  static constexpr const char* MARK = "#end of test lines";

  void TearDown() override {
    ships.clear();
    ctf_teams.reset_scores();
    SessionTest::TearDown();
  }
  // The player of the slot in the game (ready) at (x, y) of the town, his client connected.
  Player& join(int slot, const std::string& name, int x, int y) {
    // Joining a slot again replaces its earlier client, which the flag carrier's test relies on in
    // its second pass.
    clients_[static_cast<size_t>(slot)] = connect_to_slot(net, slot);
    return InProcessWorld::place_player(slot, name, x, y);
  }
  // Everything the slot's client has received since the last call.
  Lines lines(int slot) {
    // The mark travels behind everything already sent to the slot, so the lines before it are
    // complete, and an empty result proves that nothing was sent. The slot must have been joined,
    // as its client is used unchecked.
    net.sckSend(slot, MARK);
    return clients_[static_cast<size_t>(slot)]->receive_until(MARK);
  }
  void drain() {
    for (int i = 0; i < MAX_PLAYERS; ++i)
      if (clients_[static_cast<size_t>(i)]) lines(i);
  }
  // The party panel's line of the member as it stands now.
  static std::string panel_line(int slot) {
    // Built from the player's present state, so it has to be called after the operation under
    // test. The draw code is the one field in hexadecimal; the leading "p 1" shows a member, where
    // "p 0" with the slot takes him off the panel.
    Player& p = player_table[slot];
    char buf[160];
    std::snprintf(buf, sizeof buf, "p 1 %d %x %d %d %d %d %d %d %d %d", slot, p.get_draw_code(), p.get_health_percent(),
                  p.x, p.y, p.map_level, p.ship_id, p.get_mana_percent(), p.rage, p.lvl);
    return buf;
  }

  // Null for a slot nobody has joined, which is how drain knows to pass over it.
  std::array<std::unique_ptr<TestClient>, MAX_PLAYERS> clients_;
};

TEST_F(PartiesInTown, AnInviterWithoutAPartyGetsANewOneAndBothLearnEachOthersState) {
  Player& anna = join(0, "Anna", 10, 10);
  Player& bert = join(1, "Bert", 12, 10);
  bert.party_invite_from = 0;
  drain();
  // The inviter comes first, the player who joins second. The pending invitation is used up and
  // goes back to -1.
  join_party(0, 1);
  EXPECT_GE(anna.party, FIRST_PLAYER_PARTY);
  EXPECT_EQ(anna.party, bert.party);
  EXPECT_EQ(-1, bert.party_invite_from);
  EXPECT_EQ((Lines{"M New party created!", "M Bert has joined your party.", panel_line(1)}), lines(0));
  EXPECT_EQ((Lines{"M You have joined Anna's party.", panel_line(0)}), lines(1));

  // A third member: only the inviter is told in words; every member learns his state.
  Player& carl = join(2, "Carl", 14, 10);
  drain();
  join_party(1, 2);
  EXPECT_EQ(anna.party, carl.party);
  EXPECT_EQ((Lines{panel_line(2)}), lines(0));
  EXPECT_EQ((Lines{"M Carl has joined your party.", panel_line(2)}), lines(1));
  // The newcomer gets one panel line for each member who was there before him, in slot order, and
  // none for himself.
  EXPECT_EQ((Lines{"M You have joined Bert's party.", panel_line(0), panel_line(1)}), lines(2));
}

TEST_F(PartiesInTown, ANewPartyNumberThatAPlayerInTheGameCarriesIsDrawnAgain) {
  // The stream's first number of 10 or more is the one a fresh draw would give.
  const uint32_t seed = 777;
  platform::seed_random(seed);
  int first = 0;
  // Repeats the draw for a new party: numbers below FIRST_PLAYER_PARTY are thrown away, and the
  // first one left is what join_party would choose if nobody carried it.
  do first = platform::rand15();
  while (first < FIRST_PLAYER_PARTY);
  join(0, "Anna", 10, 10);
  join(1, "Bert", 12, 10);
  Player& carl = join(2, "Carl", 20, 20);
  carl.party = first;
  // Seeded again after the joins, so that join_party starts at the same place in the stream and
  // meets Carl's number first.
  platform::seed_random(seed);
  join_party(0, 1);
  EXPECT_GE(player_table[0].party, FIRST_PLAYER_PARTY);
  EXPECT_NE(first, player_table[0].party) << "two parties would have merged";
  EXPECT_FALSE(same_party(0, 2));
}

TEST_F(PartiesInTown, RemovingAMemberAsksForThePartyAndTellsEveryone) {
  join(0, "Anna", 10, 10);
  join(1, "Bert", 12, 10);
  join(2, "Carl", 14, 10);
  join(3, "Dora", 16, 10);
  const struct {
    const char* what;
    int anna_party, bert_party;
    Lines to_anna, to_bert;
    int bert_after;
  } cases[] = {
      {"no party", -1, 40, {"M You are not in a party!"}, {}, 40},
      {"another party", 30, 40, {"M Bert isn't a member of your party!"}, {}, 40},
      {"a member",
       30,
       30,
       {"M Bert has been removed from your party!", "M Bert has left your party.", "p 0 1"},
       {"M Anna has removed you from the party!"},
       -1},
  };
  for (const auto& c : cases) {
    // Parties are set directly in each row, because the last case takes Bert out of his and rows
    // must not depend on each other.
    player_table[0].party = c.anna_party;
    player_table[1].party = c.bert_party;
    player_table[2].party = 30;  // Carl, with Anna where she has a party
    drain();
    remove_from_party(0, 1);
    EXPECT_EQ(c.to_anna, lines(0)) << c.what;
    EXPECT_EQ(c.to_bert, lines(1)) << c.what;
    EXPECT_EQ(c.bert_after, player_table[1].party) << c.what;
    // Carl is in party 30 in each row, yet hears something only when Bert really leaves; a refused
    // removal is told to Anna alone.
    const Lines to_carl = c.bert_after == -1 ? Lines{"M Bert has left your party.", "p 0 1"} : Lines{};
    EXPECT_EQ(to_carl, lines(2)) << c.what;
    EXPECT_EQ(Lines{}, lines(3)) << c.what << ": Dora is in no party";
  }
}

TEST_F(PartiesInTown, TheListNamesDeadMembersWhomTheCountsLeaveOut) {
  Player& anna = join(0, "Anna", 10, 10);
  Player& bert = join(1, "Bert", 12, 10);
  join(2, "Carl", 14, 10);
  list_party_members(0);
  EXPECT_EQ((Lines{"M You are not in a party!"}), lines(0));
  EXPECT_EQ(0, count_party_members(0, true));
  anna.party = bert.party = 55;
  // A dead member keeps his party. The list therefore still totals 2, while both counts give 1.
  bert.hp = 0;
  list_party_members(0);
  EXPECT_EQ((Lines{"M Members of your party:", "M Anna", "M Bert", "M Total members: 2"}), lines(0));
  EXPECT_EQ(1, count_party_members(0, true));
  EXPECT_EQ(1, count_party_members(0, false));
}

TEST_F(PartiesInTown, MembersShareWithinTheirSightAndSixSquaresAlsoAcrossAContinentsSeam) {
  SMap& town = *get_loaded_map(TOWN);
  Player& anna = join(0, "Anna", 2, 10);
  Player& bert = join(1, "Bert", 2, 10);
  anna.party = bert.party = 66;
  // The limit is sight plus 6, and each pair of rows stands exactly on it and one square beyond.
  const int reach = bert.get_sight() + 6;
  const int east = 2 + reach;
  // The second row places Bert at east + 1, which must still be a square of the town.
  ASSERT_LT(east + 1, town.width);
  // The rows change the type of the loaded town itself, so it is kept here and put back after the
  // loop. The checks in between are EXPECTs, which let the test run on to that line.
  const int type = town.type;
  const struct {
    const char* what;
    int type;
    int bert_x;
    int expected;
  } cases[] = {
      {"sight + 6", type, east, 2},
      {"sight + 7", type, east + 1, 1},
      {"across the seam, sight + 6", CONTINENT, 2 - reach + town.width, 2},
      {"across the seam, sight + 7", CONTINENT, 2 - reach - 1 + town.width, 1},
      {"the seam of a level that does not wrap", DUNGEON, 2 - reach + town.width, 1},
  };
  // Across the seam Bert stands at 2 - reach + width. With a width of 100 and a reach of 20 that
  // is 82: two squares from Anna to x 0 and 18 more round the edge make 20. On a level that does
  // not wrap the same squares are 80 apart.
  for (const auto& c : cases) {
    town.type = c.type;
    bert.x = static_cast<short>(c.bert_x);
    EXPECT_EQ(c.expected, count_party_members(0, false)) << c.what;
    // With true the distance does not matter, so both members count wherever Bert stands.
    EXPECT_EQ(2, count_party_members(0, true)) << c.what;
  }
  town.type = type;
}

TEST_F(PartiesInTown, TheFlagGamesTeamsArePartiesOneAndTwo) {
  ctf_teams.set_ctf_team_party(TEAM_RED, 1);
  ctf_teams.set_ctf_team_party(TEAM_BLUE, 2);
  Player& anna = join(0, "Anna", 10, 10);
  const struct {
    int party;
    int team;
  } cases[] = {{1, TEAM_RED}, {2, TEAM_BLUE}, {12, TEAM_NONE}, {-1, TEAM_NONE}, {3, TEAM_NONE}};
  // Party 3 lies below the players' own numbers and still belongs to no team; only the two parties
  // set above do.
  for (const auto& c : cases) {
    anna.party = c.party;
    EXPECT_EQ(c.team, ctf_teams.get_ctf_team(0)) << c.party;
  }
  EXPECT_EQ(TEAM_NONE, ctf_teams.get_ctf_team(4)) << "an empty slot";
  EXPECT_EQ(TEAM_NONE, ctf_teams.get_ctf_team(-1));

  // Two red points, one for nobody's team.
  join(1, "Bert", 12, 10);
  anna.party = 1;
  ctf_services.add_point(0);
  ctf_services.add_point(0);
  // Bert has no team, so his point goes to the entry of TEAM_NONE, which the scoreboard line does
  // not show.
  ctf_services.add_point(1);
  EXPECT_EQ(1, ctf_teams.entry(TEAM_NONE).score);
  drain();
  // With -1 the board goes to both players; a level number limits it to the players there, as the
  // last call shows.
  ctf_scoreboard(-1);
  EXPECT_EQ((Lines{"M \x15RED: 2, BLUE: 0"}), lines(0));
  EXPECT_EQ((Lines{"M \x15RED: 2, BLUE: 0"}), lines(1));
  reset_scores();
  EXPECT_EQ(0, ctf_teams.entry(TEAM_RED).score);
  EXPECT_EQ(1, ctf_teams.entry(TEAM_NONE).score) << "the entry of no team keeps its own";
  ctf_scoreboard(TOWN + 1);
  EXPECT_EQ(Lines{}, lines(0)) << "another level's board";
}

TEST_F(PartiesInTown, AFlagCarrierWhoLogsOutDropsBothFlagsOnAFlagGameLevelOnly) {
  SMap& town = *get_loaded_map(TOWN);
  for (const bool ctf : {false, true}) {
    town.ctf = ctf;
    join(0, "Anna", 10, 10);
    join(1, "Bert", 12, 10);
    player_inventories[0].add(Item(BASE_RED_FLAG), 1);
    player_inventories[0].add(Item(BASE_BLUE_FLAG), 1);
    // Makes sure no flag lies here beforehand, so that one found after the logout can only be
    // Anna's.
    ASSERT_FALSE(town.search_pile(10, 10, Item(BASE_RED_FLAG), false));
    drain();
    remove_player(0, Removal::announced);
    EXPECT_EQ(ctf, town.search_pile(10, 10, Item(BASE_RED_FLAG), false)) << ctf;
    EXPECT_EQ(ctf, town.search_pile(10, 10, Item(BASE_BLUE_FLAG), false)) << ctf;
    Lines told;
    // Logging out may send Bert other lines too, so only those about a flag are compared.
    for (const std::string& l : lines(1))
      if (l.find("flag") != std::string::npos) told.push_back(l);
    // The literal is split after \x14 because a hex escape takes in every hex digit that follows,
    // and the A of Anna is one.
    const Lines expected = ctf ? Lines{"M \x14" "Anna has dropped the red flag!", "M \x14" "Anna has dropped the blue flag!"}
                               : Lines{};
    EXPECT_EQ(expected, told) << ctf;
    // The town stays loaded between passes, so the dropped flags are removed by hand.
    town.destroy_pile(10, 10);
  }
  town.ctf = false;
}

TEST_F(PartiesInTown, TheHullAndItsShareOfAFullOne) {
  join(0, "Anna", 10, 10);
  const int ship = ships.add_ship(0, 0, 10, 10, TOWN);
  ASSERT_NE(0, ship);
  const struct {
    int hp;
    int hull, percent;
  } cases[] = {{1000, 1000, 100}, {250, 250, 25}, {1500, 1500, 100}, {1, 1, 0}, {0, 0, 0}, {-5, 0, 0}};
  for (const auto& c : cases) {
    int pilot = -1, hull = 0;
    // A full hull is 1000, so this damage leaves exactly c.hp. For 1500 it is -500, which raises
    // the hull above full; the percentage still stops at 100.
    int damage = 1000 - c.hp;
    ships.add_ship(0, ship, 10, 10, TOWN);  // a full hull again
    EXPECT_FALSE(ships.damage(ship, damage, pilot, hull));
    EXPECT_EQ(0, pilot);
    // damage hands back the raw hull, -5 in the last row, whereas get_health reports that one as
    // 0. A hull of 1 is a tenth of a percent and is rounded down to 0.
    EXPECT_EQ(c.hp, hull);
    int got_hull = -1, percent = -1;
    ships.get_health(ship, got_hull, percent);
    EXPECT_EQ(c.hull, got_hull) << c.hp;
    EXPECT_EQ(c.percent, percent) << c.hp;
  }
  // The 7s are there to show that a call for an unknown ship leaves the pilot as it was.
  int pilot = 7, hull = 7;
  EXPECT_TRUE(ships.damage(ship + 1, 5, pilot, hull)) << "no such ship";
  EXPECT_EQ(7, pilot);
  int h = -1, pc = -1;
  ships.get_health(0, h, pc);
  EXPECT_EQ(0, h + pc);
  // A hull far below 0 does not come round to a full one.
  ships.add_ship(0, ship, 10, 10, TOWN);
  // The first blow leaves -1999999000, which still fits an int. The second would reach
  // -3999999000, and wrapped to 32 bits that is 294968296, a ship in perfect health.
  ships.damage(ship, 2000000000, pilot, hull);
  ships.damage(ship, 2000000000, pilot, hull);
  ships.get_health(ship, h, pc);
  EXPECT_EQ(0, h);
  EXPECT_LT(hull, 0);
}

TEST_F(PartiesInTown, WhoIsAboardAndWhoHasTheHelm) {
  Player& anna = join(0, "Anna", 10, 10);
  Player& bert = join(1, "Bert", 10, 10);
  join(2, "Carl", 14, 10);
  EXPECT_EQ(0, ships.add_ship(4, 0, 1, 1, TOWN)) << "a slot without a player";
  EXPECT_EQ(0, ships.add_ship(7, 0, 1, 1, TOWN)) << "outside the slots";
  // Both carry ship number 0 here; sharing it does not count as being aboard together.
  EXPECT_FALSE(ships.same_ship(0, 1)) << "aboard no ship";
  const int ship = ships.add_ship(0, 0, 10, 10, TOWN);
  EXPECT_TRUE(ships.find_ship_by_owner_name("Anna"));
  EXPECT_FALSE(ships.find_ship_by_owner_name("anna"));
  EXPECT_TRUE(ships.is_owner(ship, "Anna"));
  EXPECT_FALSE(ships.is_owner(ship, "Bert"));
  EXPECT_EQ(0, ships.count_players_aboard(ship)) << "he has not boarded yet";
  // Being aboard is just this number on the player; owning the ship does not set it.
  anna.ship_id = bert.ship_id = ship;
  EXPECT_EQ(2, ships.count_players_aboard(ship));
  EXPECT_EQ(0, ships.count_players_aboard(ship + 1));
  EXPECT_TRUE(ships.same_ship(0, 1));
  EXPECT_FALSE(ships.same_ship(0, 2));
  int x = 0, y = 0, z = 0;
  ships.set_position(ship, 11, 12, TOWN);
  ASSERT_TRUE(ships.get_ship_by_id(ship, &x, &y, &z));
  EXPECT_EQ((std::array<int, 3>{11, 12, TOWN}), (std::array<int, 3>{x, y, z}));
  EXPECT_FALSE(ships.get_ship_by_id(0, &x, &y, &z));

  drain();
  ships.change_ownership(ship, 1);
  // For these two entries -1 means on and 0 off. Pilot and passenger exclude each other, so
  // handing over the helm has to switch both on both players.
  EXPECT_EQ(-1, bert.get_health(HN_PILOT));
  EXPECT_EQ(0, bert.get_health(HN_PASSENGER));
  const Lines to_bert = lines(1);
  // An ASSERT, because front() on an empty deque is undefined.
  ASSERT_FALSE(to_bert.empty());
  EXPECT_EQ("M You are now master and commander of the ship!", to_bert.front());

  ships.retake_control(ship, 0);
  EXPECT_EQ(0, bert.get_health(HN_PILOT));
  EXPECT_EQ(-1, bert.get_health(HN_PASSENGER));
  EXPECT_EQ(-1, anna.get_health(HN_PILOT));
  const Lines told = lines(1);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ("M Anna retakes control of the ship!", told.front());
  EXPECT_EQ("M You are now master and commander of the ship!", lines(0).front());

  ships.remove_ship(ship);
  // Both players still carry the removed ship's number, so the answer depends on the ship being
  // looked up and not just on equal numbers.
  EXPECT_FALSE(ships.same_ship(0, 1)) << "a ship that is gone";
  EXPECT_EQ(0, ships.count_players_aboard(ship));
  anna.ship_id = bert.ship_id = 0;
}

// The server's view seams for one test, those of the program put back afterwards.
struct ServerViewSeams {
  ServerViewSeams() { install_view_services(); }
  ~ServerViewSeams() { view_services = saved; }
  // Member initializers run before the constructor's body, so this holds the old services although
  // it is declared last. The destructor puts them back even when an ASSERT leaves the test early.
  const ViewServices saved = view_services;
};

TEST_F(PartiesInTown, OnlyTheShipsOwnerTakesTheHelmWhenHeBoards) {
  const ServerViewSeams seams;
  Player& anna = join(0, "Anna", 10, 10);
  Player& bert = join(1, "Bert", 11, 10);
  Player& carl = join(2, "Carl", 10, 11);
  anna.party = bert.party = carl.party = 80;
  // Carl's ship, steered by Anna; Bert owns a ship elsewhere.
  const int ship = ships.add_ship(2, 0, 10, 10, TOWN);
  ships.add_ship(1, 0, 40, 40, TOWN);
  // Gives Anna the helm but does not end Carl's claim to the ship, which he makes good when he
  // boards below.
  ships.change_ownership(ship, 0);
  anna.ship_id = ship;
  int pilot = 0, hull = 0;
  ships.damage(ship, 250, pilot, hull);
  // 1000 - 250 leaves 750, or 75 percent, shown in place of Anna's own health.
  EXPECT_EQ(75, get_displayed_health_percent(&anna)) << "the pilot shows the hull";
  drain();

  // Bert boards by using the ship's square from the one beside it. He becomes a passenger, since
  // owning some ship is not enough to take this helm.
  activate_square(1, 10, 10);
  EXPECT_EQ(ship, bert.ship_id);
  EXPECT_EQ(-1, bert.get_health(HN_PASSENGER));
  EXPECT_EQ(0, bert.get_health(HN_PILOT)) << "another ship's owner";
  EXPECT_EQ(-1, anna.get_health(HN_PILOT));
  Lines to_bert = lines(1);
  // The hull and its percentage, searched for among the lines because boarding may send others as
  // well.
  EXPECT_NE(to_bert.end(), std::find(to_bert.begin(), to_bert.end(), "v 750 75")) << testing::PrintToString(to_bert);
  EXPECT_EQ(2, ships.count_players_aboard(ship));
  EXPECT_TRUE(ships.same_ship(0, 1));

  activate_square(2, 10, 10);
  EXPECT_EQ(-1, carl.get_health(HN_PILOT)) << "the owner";
  EXPECT_EQ(0, anna.get_health(HN_PILOT));
  EXPECT_EQ(-1, anna.get_health(HN_PASSENGER));
  const Lines to_anna = lines(0);
  EXPECT_NE(to_anna.end(), std::find(to_anna.begin(), to_anna.end(), "M Carl retakes control of the ship!"))
      << testing::PrintToString(to_anna);
  anna.ship_id = bert.ship_id = carl.ship_id = 0;
}

}  // namespace

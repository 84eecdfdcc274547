// Who is told what: creature lines to the players near one creature, and full updates for
// the players near a creature, a square or on a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/view/view_fixture.h"
#include "world/creatures/monster.h"
#include "world/creatures/spawning.h"
#include "world/view/field_of_view.h"

namespace {

using viewtest::Lines;
using viewtest::RS;
using viewtest::b222;
using viewtest::ViewTest;

class ViewUpdates : public ViewTest {
 protected:
  Monster& rat_at(SMap& map, int x, int y) {
    Monster* m = place(map, M_RAT, x, y);
    m->hp = m->hp_max = 12;
    return *m;
  }
  // The removal comes first, while the creature still has the coordinates it was recorded under;
  // afterwards it is recorded at the new ones. No client is told by this, so a test has to ask for
  // the update itself.
  static void move(SMap& map, Sentient& s, int x, int y) {
    map.remove_sent_data(&s);
    s.mov_to(x, y);
    map.set_sent_data(x, y, s.id, s.code, &s);
  }
  // Built from the rat's present position, so it has to be called after a move to match the line
  // sent then. The fixed fields are for an untouched rat: not on the ground, 100 percent health,
  // no status, direction 0.
  static std::string rat_line(const Monster& m) {
    return "o " + b222(m.id) + " " + b222(m.x) + " " + b222(m.y) + " " + b222(m.map_level) + " " + b222(M_RAT) + " " +
           b222(0) + " " + b222(100) + " " + b222(0) + " 0";
  }
  // Whether the slot's client received exactly one full view (and nothing else).
  bool got_full_view(int slot) {
    // Reading empties what the client has received, so a second call for the same update would
    // return false.
    const Lines got = lines(slot);
    return got.size() == 1 && got[0][0] == 'F';
  }
};

TEST_F(ViewUpdates, AMonsterLeavingTheSquareIsTakenOutOfThePictureOnce) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, 10, 10);
  join(1, "Bob", map, 30, 12);
  Monster& rat = rat_at(map, 12, 12);

  send_sent_update(rat.id, false, -1);
  EXPECT_EQ(Lines{rat_line(rat)}, lines(0));
  EXPECT_EQ(Lines{}, lines(1));  // never had it in view: told nothing
  EXPECT_EQ(1u, alice.view_map.count(rat.id));

  move(map, rat, 22, 12);  // 12 squares from Alice, 8 from Bob
  send_sent_update(rat.id, false, -1);
  EXPECT_EQ(Lines{"o " + b222(rat.id) + " " + b222(-1)}, lines(0));
  EXPECT_EQ(Lines{rat_line(rat)}, lines(1));
  EXPECT_EQ(0u, alice.view_map.count(rat.id));

  // The gone line took the rat out of Alice's view_map, so she hears nothing more, while Bob, who
  // has it in view, gets its line with every update.
  send_sent_update(rat.id, false, -1);
  EXPECT_EQ(Lines{}, lines(0));
  EXPECT_EQ(Lines{rat_line(rat)}, lines(1));
}

TEST_F(ViewUpdates, BatchModeGathersTheLinesInThePendingLines) {
  SMap& map = add_level();
  join(0, "Alice", map, 10, 10);
  Monster& rat = rat_at(map, 12, 12);
  Monster& wolf = rat_at(map, 13, 12);
  // With the second argument true the lines are appended to pending_player_lines, each closed by
  // RS. The line that takes a creature out of the picture goes the same way, as the move below
  // shows.
  send_sent_update(rat.id, true, -1);
  send_sent_update(wolf.id, true, -1);
  EXPECT_EQ(rat_line(rat) + RS + rat_line(wolf) + RS, pending_player_lines[0]);
  move(map, rat, 30, 30);
  send_sent_update(rat.id, true, -1);
  EXPECT_EQ(Lines{}, lines(0));  // nothing sent at once
  EXPECT_NE(std::string::npos, pending_player_lines[0].find("o " + b222(rat.id) + " " + b222(-1) + RS));
}

TEST_F(ViewUpdates, APendingLineIsSentBeforeItOutgrowsAMessage) {
  SMap& map = add_level();
  join(0, "Alice", map, 10, 10);
  Monster& rat = rat_at(map, 12, 12);
  const std::string line = rat_line(rat) + RS;
  // The division rounds down to the number of whole lines that fit. With a limit of 1000 and lines
  // of 30 bytes, say, that would be 33: the 34th would not fit, so the 33 are sent as one message
  // of 990 bytes and the new line starts the next one.
  const size_t fit = MAX_VIEW_LINE_BYTES / line.size();
  for (size_t i = 0; i < fit + 1; ++i) send_sent_update(rat.id, true, -1);
  const Lines got = lines(0);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(fit * line.size(), got[0].size());
  EXPECT_EQ(line, pending_player_lines[0]);
}

TEST_F(ViewUpdates, TheCreatureItselfAndTheExcludedSlotAreNotTold) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, 10, 10);
  join(1, "Bob", map, 11, 10);
  join(2, "Carol", map, 12, 10);
  send_sent_update(alice.id, false, 2);
  EXPECT_EQ(Lines{}, lines(0));
  EXPECT_EQ(1u, lines(1).size());
  EXPECT_EQ(Lines{}, lines(2));
  send_sent_update(4321, false, -1);  // nobody
  EXPECT_EQ(Lines{}, lines(1));
}

TEST_F(ViewUpdates, AFarPartyMemberIsShownOnThePartyPanelEveryFewSquares) {
  SMap& map = add_level();
  Player& alice = join(0, "Alice", map, 10, 10);
  Player& bob = join(1, "Bob", map, 30, 10);
  alice.party = bob.party = 1;
  // Being static, the list can be used by the lambda without a capture, but it also outlives the
  // test, so it is emptied before use for the case that the test is repeated in one run.
  static std::vector<std::pair<int, int>> told;
  told.clear();
  view_services.send_party_member_info = [](int to, int member) { told.emplace_back(to, member); };
  send_sent_update(bob.id, false, -1);  // 30 + 10 is a multiple of 5
  move(map, bob, 31, 10);
  send_sent_update(bob.id, false, -1);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 1}}), told);
}

TEST_F(ViewUpdates, WhoGetsAFullUpdate) {
  SMap& map = add_level(60, 40);
  SMap& other = add_level(40, 40, LEVEL + 1);
  join(0, "Alice", map, 10, 10);
  join(1, "Bob", map, 20, 10);
  join(2, "Carol", map, 35, 10);
  join(3, "Dave", other, 12, 10);
  Player& eve = join(4, "Eve", map, 12, 12);
  eve.entered = false;  // still loading: not in the game yet
  Monster& rat = rat_at(map, 12, 10);

  // The three -1 mean that there is no former place to consider. From the rat at (12, 10) Alice is
  // 2 squares away and Bob 8, while Carol is 23 away; Dave has the same coordinates but on another
  // level.
  update_everyones_fov(&rat, -1, -1, -1);
  EXPECT_EQ((std::vector<bool>{true, true, false, false, false}),
            (std::vector<bool>{got_full_view(0), got_full_view(1), got_full_view(2), got_full_view(3), got_full_view(4)}));
  // Where it came from counts too.
  update_everyones_fov(&rat, 12, 12, LEVEL + 1);
  EXPECT_EQ((std::vector<bool>{true, true, false, true, false}),
            (std::vector<bool>{got_full_view(0), got_full_view(1), got_full_view(2), got_full_view(3), got_full_view(4)}));
  update_fov(rat.id);
  EXPECT_EQ((std::vector<bool>{true, true, false, false, false}),
            (std::vector<bool>{got_full_view(0), got_full_view(1), got_full_view(2), got_full_view(3), got_full_view(4)}));
  update_everyones_fov(LEVEL);
  EXPECT_EQ((std::vector<bool>{true, true, true, false, false}),
            (std::vector<bool>{got_full_view(0), got_full_view(1), got_full_view(2), got_full_view(3), got_full_view(4)}));
  update_everyones_fov(-1);
  EXPECT_EQ((std::vector<bool>{true, true, true, true, false}),
            (std::vector<bool>{got_full_view(0), got_full_view(1), got_full_view(2), got_full_view(3), got_full_view(4)}));
  // Within 10.5 of (28, 17): Bob (10.6 away) no, Carol (9.9) yes.
  update_everyones_fov(28, 17, LEVEL);
  EXPECT_EQ((std::vector<bool>{false, false, true, false, false}),
            (std::vector<bool>{got_full_view(0), got_full_view(1), got_full_view(2), got_full_view(3), got_full_view(4)}));
  update_fov(4321);  // nobody
  EXPECT_FALSE(got_full_view(0));
}

TEST_F(ViewUpdates, TheRangeOfAnUpdateWrapsOnAContinent) {
  SMap& map = add_level();
  map.type = CONTINENT;
  join(0, "Alice", map, 1, 10);
  Monster& rat = rat_at(map, 35, 10);  // 6 squares west across the edge
  update_everyones_fov(&rat, -1, -1, -1);
  EXPECT_TRUE(got_full_view(0));
}

TEST_F(ViewUpdates, ASpawnedMonsterIsSeenByThePlayersNearIt) {
  SMap& map = add_level();
  join(0, "Alice", map, 10, 10);
  join(1, "Bob", map, 30, 10);
  Monster* quiet = spawn_at(M_WATCH, 12, 12, LEVEL, true);
  ASSERT_NE(nullptr, quiet);
  EXPECT_EQ(Lines{}, lines(0));
  Monster* seen = spawn_at(M_WATCH, 14, 12, LEVEL, false);
  ASSERT_NE(nullptr, seen);
  const Lines got = lines(0);
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ("F2", got[0].substr(0, 2));
  EXPECT_NE(std::string::npos, got[0].find(RS + b222(seen->id) + " "));
  EXPECT_EQ(Lines{}, lines(1));
  ASSERT_NE(nullptr, spawn_near_id(M_WATCH, 1, false));
  // Id 1 is Bob, so this monster appears near him. Using at makes the test fail with an exception
  // when no line came, where an index would read past the end.
  EXPECT_EQ("F1", lines(1).at(0).substr(0, 2));
}

// What a spawn made is added to the picture of each player whose square holds its cell, to
// the square's very edge on every side and across a continent's wrap, and to nobody whose
// square ends a column or a row short of it.
TEST_F(ViewUpdates, MadeCreaturesReachTheEdgesOfASquareAndNoFurther) {
  SMap& plain = add_level();
  SMap& continent = add_level(40, 40, LEVEL + 1);
  continent.type = CONTINENT;
  const Monster& middle = rat_at(plain, 20, 20);
  const Monster& first_column = rat_at(continent, 2, 20);
  const Monster& last_column = rat_at(continent, 37, 20);
  Player& alice = join(0, "Alice", plain, 1, 1);
  // The square reaches 9 squares to each side: from x = 11 it ends at 20, from x = 10 at 19. On
  // the continent, 40 wide, x = 33 reaches 42, which wraps to column 2, and x = 32 stops at column
  // 1.
  const struct {
    const char* label;
    const Monster& rat;
    int x, y;  // where Alice stands
    bool seen;
  } cases[] = {
      {"east edge", middle, 11, 20, true},           {"a column beyond the east edge", middle, 10, 20, false},
      {"west edge", middle, 29, 20, true},           {"a column beyond the west edge", middle, 30, 20, false},
      {"south edge", middle, 20, 11, true},          {"a row beyond the south edge", middle, 20, 10, false},
      {"north edge", middle, 20, 29, true},          {"a row beyond the north edge", middle, 20, 30, false},
      {"east edge across the wrap", first_column, 33, 20, true},
      {"a column short across the east wrap", first_column, 32, 20, false},
      {"west edge across the wrap", last_column, 6, 20, true},
      {"a column short across the west wrap", last_column, 7, 20, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SMap& map = *get_loaded_map(c.rat.map_level);
    // Alice has to be taken off the level she stands on now, which may not be the level of this
    // case, before place_player gives her a new one.
    get_loaded_map(alice.map_level)->remove_sent_data(&alice);
    place_player(map, 0, c.x, c.y);
    alice.view_map.clear();
    lines(0);
    // Only the given cell is reported. At x = 32 on the continent the other rat, in column 37, is
    // well inside Alice's square, and still she must receive nothing.
    update_everyones_cells(c.rat.map_level, {{c.rat.x, c.rat.y}});
    const Lines got = lines(0);
    const bool shown = std::any_of(got.begin(), got.end(), [&](const std::string& l) {
      return l[0] == 'G' && l.find(RS + b222(c.rat.id) + " ") != std::string::npos;
    });
    EXPECT_EQ(c.seen, shown) << ::testing::PrintToString(got);
    if (!c.seen) EXPECT_EQ(Lines{}, got);
  }
}

}  // namespace

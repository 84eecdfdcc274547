// What the ground does to a player who moves: shared squares and the bounce, a possessed
// creature, swamps, cacti, waterfalls, dry land after water, and the server's own moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "platform/random.h"
#include "rules/square_moves.h"
#include "server/dispatcher.h"
#include "tests/actions/squares_fixture.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int SWAMP_BOOTS = 0x132;
constexpr int SWAMP_X = 14, SWAMP_Y = 3;

class TerrainEffects : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", 10, 5);
  }
  Player& anna() { return player_table[0]; }

  // Walks him back and forth between the swamp and the floor west of it, `steps` times;
  // the swamp messages he got.
  int swamp_walk(int steps) {
    int poisonings = 0;
    for (int i = 0; i < steps; ++i) {
      place(0, SWAMP_X - 1, SWAMP_Y);
      process_packet(0, step(SWAMP_X, SWAMP_Y));
      for (const std::string& l : said(0, "M"))
        if (l == "M You've been poisoned by the swamp!") ++poisonings;
    }
    return poisonings;
  }
};

// Who a swamp poisons, on the same fixed random stream: about one step in three, never
// through swamp boots, protection, flying, existing poison or a dungeon master.
TEST_F(TerrainEffects, SwampsPoisonThoseWithoutProtection) {
  const struct {
    const char* name;
    void (*setup)(Player&);
    bool poisoned;
  } cases[] = {
      {"bare feet", [](Player&) {}, true},
      {"swamp boots", [](Player& p) { p.boots = Item(SWAMP_BOOTS); }, false},
      {"protected", [](Player& p) { p.set_health(HN_PROTECTION, 60); }, false},
      {"flying", [](Player& p) { p.set_health(HN_FLYING, -1); }, false},
      {"a dungeon master", [](Player& p) { p.dm = true; }, false},
      {"poisoned already", [](Player& p) { p.set_health(HN_POISONED, 30); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::seed_random(4711);
    Player& p = anna();
    p.boots = Item();
    p.dm = false;
    for (int hn : {HN_PROTECTION, HN_FLYING, HN_POISONED}) p.set_health(hn, 0);
    c.setup(p);
    const int before = p.get_health(HN_POISONED);
    EXPECT_EQ(c.poisoned ? 1 : 0, swamp_walk(30));
    EXPECT_EQ(c.poisoned ? -1 : before, p.get_health(HN_POISONED));
  }
}

TEST_F(TerrainEffects, ACactusPricksThoseWhoWalkOntoIt) {
  const struct {
    const char* name;
    bool flying, dm;
    bool pricked;
  } cases[] = {{"walking", false, false, true}, {"flying", true, false, false}, {"a dungeon master", false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anna().hp = 100;
    anna().set_health(HN_FLYING, c.flying ? -1 : 0);
    anna().dm = c.dm;
    place(0, 19, 2);
    process_packet(0, step(20, 2));
    const int lost = 100 - anna().hp;
    if (c.pricked) {
      EXPECT_GE(lost, 5);
      EXPECT_LE(lost, 25);
    } else {
      EXPECT_EQ(0, lost);
    }
  }
}

// A waterfall drops him two squares at each edge for as long as the fall continues; a
// cursed one kills him where he stands.
TEST_F(TerrainEffects, WaterfallsDropTwoSquaresAtATime) {
  anna().hp = 100;
  place(0, 23, 2);
  process_packet(0, step(24, 2));
  EXPECT_EQ((std::vector<std::string>{"M F-A-L-L-S!!!", "M F-A-L-L-S!!!", put_at(24, 6, YARD, DIR_SOUTH),
                                      put_at(24, 6, YARD, DIR_SOUTH)}),
            said(0, "Mm"));
  EXPECT_EQ(24, anna().x);
  EXPECT_EQ(6, anna().y);
  EXPECT_LE(anna().hp, 100 - 2 * 6);
  EXPECT_EQ(0, yard().get_sent_id_at(24, 6));
  EXPECT_EQ(-1, yard().get_sent_id_at(24, 2));

  place(0, 26, 2);
  process_packet(0, step(27, 2));
  EXPECT_EQ((std::vector<std::string>{"M F-A-L-L-S!!!", "M \x13You have died! Press Alt-F1 to resurrect."}),
            said(0, "Mm"));
  EXPECT_LE(anna().hp, 0);
  EXPECT_EQ(2, anna().y) << "the fall stops with his death";

  // Flying, he passes over the edge.
  anna().hp = 100;
  anna().set_health(HN_FLYING, -1);
  place(0, 23, 2);
  process_packet(0, step(24, 2));
  EXPECT_TRUE(said(0, "M").empty());
  EXPECT_EQ(2, anna().y);
}

// Stepping onto a visible stranger sets the bounce; a party member, an invisible player
// or leaving again first does not.
TEST_F(TerrainEffects, SharedSquaresAndTheBounce) {
  enter_yard(1, "Bob", 12, 5);
  const struct {
    const char* name;
    bool party, invisible;
    int bounce;
  } cases[] = {
      {"a stranger", false, false, 10},
      {"a party member", true, false, 0},
      {"an invisible stranger", false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player& bob = player_table[1];
    anna().party = bob.party = c.party ? 14 : -1;
    if (!c.party) bob.party = 15;
    bob.set_health(HN_INVISIBLE, c.invisible ? -1 : 0);
    place(1, 12, 5);
    place(0, 10, 5);
    process_packet(0, step(11, 5));
    process_packet(0, step(12, 5));
    EXPECT_EQ(12, anna().x);
    EXPECT_EQ(c.bounce, anna().bounce_tenths);
    if (c.bounce == 0) {
      EXPECT_EQ(12, anna().bounce_x);
      EXPECT_EQ(5, anna().bounce_y);
    } else {
      EXPECT_EQ(11, anna().bounce_x) << "the square to go back to";
    }
    // She leaves again: he keeps the square on the grid, and nobody is bounced.
    process_packet(0, step(13, 5));
    EXPECT_EQ(0, anna().bounce_tenths);
    EXPECT_EQ(1, yard().get_sent_id_at(12, 5));
    EXPECT_EQ(0, yard().get_sent_id_at(13, 5));
  }
}

// A dungeon master who possesses a creature moves the creature; he is not on the grid.
TEST_F(TerrainEffects, APossessedCreatureMovesInsteadOfItsMaster) {
  // The creature is on the yard, where its master is.
  Monster* rat = spawn_on_yard(0x210, 20, 8);
  ASSERT_NE(nullptr, rat);
  const int rat_id = rat->id;
  anna().dm = true;
  anna().possessed_id = rat_id;
  place(0, 20, 8);
  yard().set_sent_data(20, 8, rat_id, rat->code, rat);
  process_packet(0, step(21, 8));
  EXPECT_EQ(rat_id, yard().get_sent_id_at(21, 8));
  EXPECT_EQ(21, get_monster_ptr(rat_id)->x);
  EXPECT_EQ(-1, yard().get_sent_id_at(20, 8));
  anna().possessed_id = -1;
}

// Floating ends on dry land, and a passage with it.
TEST_F(TerrainEffects, DryLandEndsFloatingAndAPassage) {
  place(0, 26, 6);
  anna().set_health(HN_FLOATING, -1);
  anna().set_health(HN_PASSENGER, -1);
  anna().ship_id = 7;
  send_player_to_xy(0, 27, 4, true);
  EXPECT_NE(0, anna().get_health(HN_FLOATING)) << "shallows are water";
  send_player_to_xy(0, 27, 5, true);
  EXPECT_EQ(0, anna().get_health(HN_FLOATING));
  EXPECT_EQ(0, anna().get_health(HN_PASSENGER));
  EXPECT_EQ(0, anna().ship_id);
}

// The server's own moves: "m -1" at the new square, the client's stale moves dropped
// afterwards, nothing for a square off the level or a free slot.
TEST_F(TerrainEffects, ServerMovesTellTheClientAndRefuseWhatIsOffTheLevel) {
  anna().direction = DIR_NORTH;
  EXPECT_EQ(0, send_player_to_xy(0, 10, 7, false));
  EXPECT_EQ(std::vector<std::string>{put_at(10, 7, YARD, DIR_SOUTH)}, said(0, "Mm"));
  EXPECT_EQ(3, anna().cooloffs[CO_MOVEMENT]);
  for (auto [x, y] : {std::pair{-1, 5}, std::pair{30, 5}, std::pair{5, 20}, std::pair{5, -1}}) {
    EXPECT_EQ(1, send_player_to_xy(0, x, y, false)) << x << "," << y;
    EXPECT_EQ(1, do_terrain_effects(0, x, y, -1, false)) << x << "," << y;
  }
  EXPECT_EQ(1, send_player_to_xy(3, 5, 5, false)) << "a free slot";
  EXPECT_TRUE(said(0, "Mm").empty());
  EXPECT_EQ(10, anna().x);
  EXPECT_EQ(7, anna().y);

  // A locked door stops a server move as it stops a step; a teleporter moves him on.
  EXPECT_EQ(2, send_player_to_xy(0, 4, 4, false));
  EXPECT_EQ(-1, send_player_to_xy(0, 4, 8, false));
  EXPECT_EQ(10, anna().x);
  EXPECT_EQ(8, anna().y);
}

// A jailed player is put back in jail from anywhere but a jail square.
TEST_F(TerrainEffects, AJailedPlayerStaysInJail) {
  anna().set_health(HN_JAILED, 100);
  EXPECT_EQ(2, do_terrain_effects(0, 11, 5, -1, false));
  EXPECT_EQ(10, anna().x) << "put back, not moved on";
  EXPECT_EQ("L 1 38 24", said(0, "L").at(0));
}

}  // namespace

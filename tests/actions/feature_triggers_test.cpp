// Stepping onto the features of the Proving Yard through the move line: what stops the
// player, what sends him elsewhere, and what acts on him where he stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "rules/square_moves.h"
#include "server/dispatcher.h"
#include "tests/actions/squares_fixture.h"
#include "world/creatures/health.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int GATE_PASS = 0x5e0;

class FeatureTriggers : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    enter_yard(0, "Anna", 3, 2);
  }
  Player& anna() { return player_table[0]; }
};

// One step east onto each feature of the yard's west column and beside it, from the
// square west of it, by who steps: the lines he gets and where he ends up.
TEST_F(FeatureTriggers, StepsOntoTheYardsFeatures) {
  const int traps_skill = common_config.get_int("skill_SK_TRAPS");
  const struct {
    const char* name;
    int from_x, y;
    std::function<void(Player&)> setup;
    std::vector<std::string> lines;
    int end_x, end_y;
  } cases[] = {
      {"a toll gate with a pass", 3, 2, [](Player&) { give_item(0, Item(GATE_PASS), 2, true); },
       {}, 4, 2},
      {"a toll gate without one", 3, 2, {},
       {"M You need the gate pass to get past!", put_at(3, 2, YARD, DIR_NORTH)}, 3, 2},
      {"a locked door", 3, 4, {}, {"M Locked!", put_at(3, 4, YARD, DIR_NORTH)}, 3, 4},
      {"a locked door, a dungeon master", 3, 4, [](Player& p) { p.dm = true; }, {"M Locked!"}, 4, 4},
      {"a locked door, a ghost", 3, 4, [](Player& p) { p.hp = 0; }, {"M Locked!", put_at(3, 4, YARD, DIR_NORTH)}, 3,
       4},
      {"a door no lockpick opens, a ghost", 3, 6, [](Player& p) { p.hp = 0; },
       {"M Not even your ghostly form can pass through this door!", put_at(3, 6, YARD, DIR_NORTH)}, 3, 6},
      {"a teleporter", 3, 8, {}, {put_at(10, 8, YARD, DIR_EAST), "M Teleported!"}, 10, 8},
      {"a teleporter whose text begins with ':'", 3, 10, {}, {put_at(10, 10, YARD, DIR_EAST)}, 10, 10},
      {"a hidden teleporter", 3, 12, {}, {put_at(10, 12, YARD, DIR_EAST)}, 10, 12},
      {"a teleporter, a ghost", 3, 8, [](Player& p) { p.hp = 0; }, {}, 4, 8},
      {"a trapdoor", 3, 14, {}, {"L 2 20 18", "M You fell through a trapdoor!"}, 3, 14},
      {"a trapdoor, flying", 3, 14, [](Player& p) { p.set_health(HN_FLYING, -1); }, {}, 4, 14},
      {"a trap", 3, 16, [&](Player& p) { p.set_skill(traps_skill, 0); },
       {"M " + coloured("A_dart_shoots_out_of_the_wall!")}, 4, 16},
      {"a trap, a trapper", 3, 16, [&](Player& p) { p.set_skill(traps_skill, 100); }, {"M Trap avoided!"}, 4, 16},
      {"a note that pops up", 11, 8, {}, {"P Mind_the_gap!"}, 12, 8},
      {"a draught", 11, 10, {}, {"M " + coloured("A_cold_draught_blows_here.")}, 12, 10},
      {"darkness, a torch", 11, 12, [](Player& p) { p.set_torch(1); }, {"M Your light has been extinguished!"}, 12, 12},
      {"darkness, no torch", 11, 12, {}, {}, 12, 12},
      {"a level-change square", 11, 16, {}, {"P Press SPACE to change map level here."}, 12, 16},
      {"a level-change square that keeps quiet", 15, 16, {}, {}, 16, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InProcessWorld::place_player(0, "Anna", c.from_x, c.y);
    town().remove_sent_data(&anna());
    anna().map_level = YARD;
    place(0, c.from_x, c.y);
    anna().direction = DIR_NORTH;
    if (c.setup) c.setup(anna());
    // Each case finds the yard as it was loaded.
    yard().set_feat_val(4, 16, 1);
    lines(0);
    process_packet(0, step(c.from_x + 1, c.y));
    EXPECT_EQ(c.lines, said(0, "MPmL"));
    EXPECT_EQ(c.end_x, anna().x);
    EXPECT_EQ(c.end_y, anna().y);
    EXPECT_EQ(YARD, anna().map_level);
    EXPECT_EQ(anna().id, yard().get_sent_id_at(anna().x, anna().y)) << "he stands where the grid says";
  }
}

TEST_F(FeatureTriggers, ATollGateTakesOnePassPerCrossing) {
  give_item(0, Item(GATE_PASS), 2, true);
  lines(0);
  for (int crossing = 1; crossing <= 3; ++crossing) {
    SCOPED_TRACE(crossing);
    place(0, 3, 2);
    process_packet(0, step(4, 2));
    const std::vector<std::string> got = said(0, "MJm");
    if (crossing <= 2) {
      EXPECT_EQ(std::vector<std::string>{"J 5e0 1 0"}, got);
      EXPECT_EQ(4, anna().x);
    } else {
      EXPECT_EQ("M You need the gate pass to get past!", got.at(0));
      EXPECT_EQ(3, anna().x);
    }
    EXPECT_EQ(2 - std::min(crossing, 2), player_inventories[0].get_qty(Item(GATE_PASS)));
  }
}

// The trapdoor's level change goes through the destination the server records: the
// client's "^ f" for it is granted, and nothing else.
TEST_F(FeatureTriggers, ATrapdoorsLevelChangeIsTheOneTheClientMayAskFor) {
  load_level(OLD_WELL);
  place(0, 3, 14);
  const int hp = anna().hp;
  process_packet(0, step(4, 14));
  EXPECT_GE(hp - anna().hp, 1);
  EXPECT_LE(hp - anna().hp, 6);
  EXPECT_EQ(1, process_packet(0, "^ f 2 21 18")) << "another square of the level";
  EXPECT_EQ(YARD, anna().map_level);
  EXPECT_EQ(0, process_packet(0, "^ f 2 20 18"));
  EXPECT_EQ(OLD_WELL, anna().map_level);
  EXPECT_EQ(20, anna().x);
  EXPECT_EQ(18, anna().y);
}

// A trap goes off once: afterwards the square is plain floor, and the feature file the
// level would write says so.
TEST_F(FeatureTriggers, ATrapIsSprungOnceAvoidedOrNot) {
  for (const float skill : {0.0f, 100.0f}) {
    SCOPED_TRACE(skill);
    yard().set_feat_val(4, 16, 1);
    anna().set_skill(common_config.get_int("skill_SK_TRAPS"), skill);
    place(0, 3, 16);
    process_packet(0, step(4, 16));
    EXPECT_EQ(1u, said(0, "M").size());
    place(0, 3, 16);
    const int hp = anna().hp;
    process_packet(0, step(4, 16));
    EXPECT_TRUE(said(0, "M").empty());
    EXPECT_EQ(hp, anna().hp);
    ASSERT_EQ(0, yard().save_features());
    EXPECT_TRUE(contains(slurp("smaps/lvl004.fea"), "\nT 6 4 16 0 0 1 6 A_dart_shoots_out_of_the_wall!\n"));
  }
}

// A teleporter's arrival square acts with its own feature: a trap there is disarmed
// there, and the teleporter itself stays as it was.
TEST_F(FeatureTriggers, WhereATeleporterLandsThatSquaresOwnFeatureActs) {
  yard().add_feat(10, 8, TRIG_TRAP, 1, 2, 3, Item(0), "Snap!");
  anna().set_skill(common_config.get_int("skill_SK_TRAPS"), 0);
  place(0, 3, 8);
  const int hp = anna().hp;
  process_packet(0, step(4, 8));
  EXPECT_EQ((std::vector<std::string>{put_at(10, 8, YARD, DIR_EAST), "M Teleported!", "M " + coloured("Snap!")}),
            said(0, "Mm"));
  EXPECT_GE(hp - anna().hp, 2);
  EXPECT_LE(hp - anna().hp, 6);
  EXPECT_EQ(0, yard().get_feat_val(10, 8));
  EXPECT_EQ(TRIG_TELE, yard().get_feat_typ(4, 8));
  EXPECT_EQ(10, yard().get_feat_dest_x(4, 8));
  yard().del_feat(10, 8);
}

// Destinations and dice that lie outside the level move and reset nothing.
TEST_F(FeatureTriggers, FeaturesThatPointOffTheLevelDoNothingThere) {
  yard().set_feat_dest_x(4, 8, 200);
  place(0, 3, 8);
  process_packet(0, step(4, 8));
  EXPECT_TRUE(said(0, "Mm").empty());
  EXPECT_EQ(4, anna().x) << "he steps onto the square itself";

  yard().add_feat(6, 8, TRIG_TRAP, 1, 300, 300, Item(0), "");
  anna().set_skill(common_config.get_int("skill_SK_TRAPS"), 0);
  const int hp = anna().hp;
  place(0, 5, 8);
  process_packet(0, step(6, 8));
  EXPECT_EQ(hp, anna().hp);
  EXPECT_EQ(0, yard().get_feat_val(6, 8));

  yard().set_feat_dest_y(8, 12, -1);
  place(0, 7, 12);
  process_packet(0, step(8, 12));
  EXPECT_EQ(1, yard().get_feat_val(8, 14)) << "the plate's force field";
}

// A step plate without a script switches what it names, each time it is stepped on.
TEST_F(FeatureTriggers, AStepPlateSwitchesTheForceFieldBelowIt) {
  ASSERT_EQ(1, yard().get_feat_val(8, 14)) << "closed on loading";
  for (int expected : {0, 1, 0, 1}) {
    place(0, 7, 12);
    process_packet(0, step(8, 12));
    EXPECT_EQ(expected, yard().get_feat_val(8, 14));
    EXPECT_EQ(8, anna().x);
  }
  // Closed, the field bars the way silently.
  place(0, 7, 14);
  process_packet(0, step(8, 14));
  EXPECT_EQ(std::vector<std::string>{put_at(7, 14, YARD, anna().direction)}, said(0, "Mm"));
}

// Portals of players: the owner's party may use them, strangers may not; a single-use
// portal closes at both ends when its owner goes through.
TEST_F(FeatureTriggers, PortalsOfPlayers) {
  constexpr int PX = 6, PY = 18, TX = 12, TY = 20;
  const struct {
    const char* name;
    int owner;
    bool party, dm;
    const char* refusal;  // "" none: he goes through to the town
    bool closes;
  } cases[] = {
      {"a stranger's portal", 1, false, false, "M This portal is not for you to use!", false},
      {"a party member's portal", 1, true, false, "", false},
      {"a stranger's portal, a dungeon master", 1, false, true, "", false},
      {"his own single-use portal", 0, false, false, "", true},
  };
  join(1, "Bob", 30, 20);
  SavedGlobal<int> clock(world_time);
  world_time = 600;  // not around midnight
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InProcessWorld::place_player(0, "Anna", 5, 18);
    town().remove_sent_data(&anna());
    anna().map_level = YARD;
    place(0, PX - 1, PY);
    anna().dm = c.dm;
    anna().party = player_table[1].party = c.party ? 12 : -1;
    if (!c.party) player_table[1].party = 13;
    create_portal(c.owner, PX, PY, YARD, TX, TY, TOWN);
    create_portal(c.owner, TX, TY, TOWN, PX, PY, YARD);
    const int yard_portals = yard().portal_count, town_portals = town().portal_count;
    lines(0);
    process_packet(0, step(PX, PY));
    const std::vector<std::string> got = said(0, "M");
    if (*c.refusal) {
      EXPECT_EQ(std::vector<std::string>{c.refusal}, got);
      EXPECT_EQ(YARD, anna().map_level);
    } else {
      EXPECT_TRUE(got.empty()) << got.front();
      EXPECT_EQ(TOWN, anna().map_level);
      EXPECT_EQ(TX, anna().x);
      EXPECT_EQ(TY, anna().y);
    }
    EXPECT_EQ(c.closes ? FEATURE_NONE : TRIG_PORTAL, yard().get_feat_typ(PX, PY));
    EXPECT_EQ(c.closes ? FEATURE_NONE : TRIG_PORTAL, town().get_feat_typ(TX, TY));
    EXPECT_EQ(c.closes ? yard_portals - 1 : yard_portals, yard().portal_count);
    EXPECT_EQ(c.closes ? town_portals - 1 : town_portals, town().portal_count);
    delete_all_portals(c.owner);
    if (SMap* on = get_loaded_map(anna().map_level)) on->remove_sent_data(&anna());
  }
}

// The yard's public portal shows its text and takes anyone to the town; around midnight
// a player's own portal leads to the midnight level instead.
TEST_F(FeatureTriggers, APublicPortalAndTheMidnightPortal) {
  place(0, 7, 16);
  process_packet(0, step(8, 16));
  EXPECT_EQ(std::vector<std::string>{"M " + coloured("A_shimmering_gate_to_Riverford.")}, said(0, "M"));
  EXPECT_EQ(TOWN, anna().map_level);
  EXPECT_EQ(12, anna().x);
  EXPECT_EQ(20, anna().y);

  town().remove_sent_data(&anna());
  anna().map_level = YARD;
  place(0, 5, 18);
  create_portal(0, 6, 18, YARD, 12, 20, TOWN);
  SavedGlobal<int> clock(world_time);
  world_time = 2;
  server_config.set("midnight_tp", 1);
  process_packet(0, step(6, 18));
  EXPECT_EQ(std::vector<std::string>{"L 1 -1 -1"}, said(0, "L"));
  EXPECT_EQ(YARD, anna().map_level) << "his client asks for the level next";
  EXPECT_EQ(1, anna().ordered_level);
  EXPECT_EQ(TRIG_PORTAL, yard().get_feat_typ(6, 18)) << "the portal stays open";
  delete_all_portals(0);
}

}  // namespace

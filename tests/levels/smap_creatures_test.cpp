// The creature layer of the server level: registration on cells, the level's sets of
// players and good characters, and the counts.
#include <gtest/gtest.h>

#include <functional>

#include "smap_fixture.h"
#include "world/creatures/lookups.h"
#include "world/levels/creature_level.h"

namespace {

using SMapCreatures = SMapTest;

TEST_F(SMapCreatures, ALargeCreatureCoversTheCellsThatLieInside) {
  auto map = open_level(6, 4);
  // The level is 6 wide and 4 high, so (5, 3) is its last cell. A large creature holds two columns
  // by two rows starting at its own cell; here the other three, (6, 3), (5, 4) and (6, 4), lie
  // outside and are left out, yet registration still returns 0.
  Monster* big = make(M_RAT, 5, 3, map->level);
  // The flag has to be set before set_sent_data, which enters the cells by the creature's size at
  // that moment.
  big->large = true;
  ASSERT_EQ(0, map->set_sent_data(5, 3, big->id, big->code, big));
  EXPECT_EQ(big->id, map->get_sent_id_at(5, 3));
  EXPECT_EQ(-1, map->get_sent_id_at(4, 3)) << "only right and down";
  // In the last column and row nothing more lies inside.
  Monster* mid = make(M_RAT, 2, 1, map->level);
  mid->large = true;
  ASSERT_EQ(0, map->set_sent_data(2, 1, mid->id, mid->code, mid));
  for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {2, 2}, {3, 2}}) EXPECT_EQ(mid->id, map->get_sent_id_at(x, y));

  // Another creature has since taken one of its cells: removal leaves that one alone.
  Monster* other = place(*map, M_RAT, 3, 2);
  // Removal empties a cell only if it still holds mid's own id. Cell (3, 2) now carries the second
  // rat's id, so three of the four cells are emptied; wiping all four would take a rat off the
  // grid that still stands there.
  map->remove_sent_data(mid);
  for (auto [x, y] : {std::pair{2, 1}, {3, 1}, {2, 2}}) EXPECT_EQ(-1, map->get_sent_id_at(x, y));
  EXPECT_EQ(other->id, map->get_sent_id_at(3, 2));
}

TEST_F(SMapCreatures, WhoCountsAsAGoodCharacter) {
  using Setup = std::function<void(Monster&)>;
  // Each case starts from a good or an evil monster and changes one property. Alignment alone does
  // not decide: merchants, quest targets, quest characters and charmed creatures stay out of
  // good_npcs even when they are good.
  struct Case {
    const char* label;
    int code;
    Setup setup;
    bool good;
  } cases[] = {
      {"good monster", M_WATCH, [](Monster&) {}, true},
      {"evil monster", M_RAT, [](Monster&) {}, false},
      {"good merchant", M_WATCH, [](Monster& m) { m.typ = MON_MERCHANT; }, false},
      {"good quest target", M_WATCH, [](Monster& m) { m.quest_target = true; }, false},
      {"good quest character", M_WATCH, [](Monster& m) { m.quest_npc = true; }, false},
      {"good but charmed", M_WATCH, [](Monster& m) { m.set_health(HN_CHARMED, 5); }, false},
      {"evil made good", M_RAT, [](Monster& m) { m.align = ALIGN_GOOD; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto map = open_level(5, 5);
    Monster* m = make(c.code, 2, 2, map->level);
    // The change comes before the registration because set_sent_data decides then whether the
    // creature joins good_npcs. Writing align directly, as the last case does, tells the level
    // nothing.
    c.setup(*m);
    ASSERT_EQ(0, map->set_sent_data(2, 2, m->id, m->code, m));
    EXPECT_EQ(m->id, map->get_sent_id_at(2, 2)) << "always on the grid";
    EXPECT_EQ(c.good ? 1u : 0u, map->good_npcs.count(m->id));
    EXPECT_TRUE(map->players_here.empty());
  }
}

TEST_F(SMapCreatures, PlayersEnterTheLevelsPlayerSet) {
  auto map = open_level(5, 5);
  Player& p = place_player(*map, 1, 3, 3);
  // players_here is keyed by the player's slot, here 1, and holds a pointer to the entry in
  // player_table, not a copy.
  EXPECT_EQ(&p, map->players_here.at(1));
  EXPECT_EQ(&p, map->get_sent_at(3, 3));
  EXPECT_EQ(nullptr, map->get_mon_ptr(3, 3)) << "a player is no monster";
  map->remove_sent_data(&p);
  EXPECT_TRUE(map->players_here.empty());
  EXPECT_EQ(-1, map->get_sent_id_at(3, 3));
}

TEST_F(SMapCreatures, LeavingFromOffTheLevelStillEmptiesTheSets) {
  auto map = open_level(5, 5);
  Player& p = place_player(*map, 0, 1, 1);
  Monster* watch = place(*map, M_WATCH, 2, 2);
  ASSERT_EQ(1u, map->good_npcs.count(watch->id));
  // mov_to changes only the creature's own position, so the level still has both on their old
  // cells. Removal goes by the creature's position, now outside the 5 x 5 level, and finds no cell
  // to empty; the sets go by id and can still be cleaned.
  p.mov_to(40, 40);
  watch->mov_to(-1, 2);
  map->remove_sent_data(&p);
  map->remove_sent_data(watch);
  EXPECT_TRUE(map->players_here.empty());
  EXPECT_TRUE(map->good_npcs.empty());
  // The cells are left as they were: nothing knows which cells those creatures held.
  EXPECT_EQ(0, map->get_sent_id_at(1, 1));
  // Ids left behind like this are why an id on a cell does not prove that the creature is still
  // there.
  EXPECT_EQ(watch->id, map->get_sent_id_at(2, 2));
  // A null creature is accepted and nothing happens; the test passes if the call returns.
  map->remove_sent_data(nullptr);
}

TEST_F(SMapCreatures, ClearingACellDropsWhateverStoodThere) {
  auto map = open_level(5, 5);
  Monster* watch = place(*map, M_WATCH, 2, 2);
  place_player(*map, 3, 4, 4);
  // Clearing goes by cell, without the creature being named, so the level has to find out who
  // stands there to take it out of the right set: good_npcs for the watch, players_here for the
  // player. The third call shows that an empty cell may be cleared too.
  map->clear_sent_at(2, 2);
  map->clear_sent_at(4, 4);
  map->clear_sent_at(0, 0);
  EXPECT_EQ(-1, map->get_sent_id_at(2, 2));
  EXPECT_EQ(0u, map->good_npcs.count(watch->id));
  EXPECT_TRUE(map->players_here.empty());
}

TEST_F(SMapCreatures, ChangesOutsideTheLevelAreRefusedAndLogged) {
  auto map = open_level(5, 5);
  Monster* m = make(M_RAT, 0, 0, map->level);
  // Columns run from 0 to 4, so 5 is the first one outside. The next call names a good cell but
  // passes no creature and is refused as well.
  EXPECT_EQ(1, map->set_sent_data(5, 0, m->id, m->code, m));
  EXPECT_EQ(1, map->set_sent_data(1, 1, m->id, m->code, nullptr));
  map->clear_sent_at(-1, 0);
  // The log is copied before the queries so that the last check can compare the two texts and show
  // that queries outside the level add no line.
  const std::string log = log_text();
  EXPECT_NE(std::string::npos, log.find("set_sent_data refused: cell 5,0 lies outside the level"));
  EXPECT_NE(std::string::npos, log.find("clear_sent_at refused: cell -1,0"));
  // Queries answer quietly.
  EXPECT_EQ(-1, map->get_sent_id_at(5, 0));
  EXPECT_EQ(nullptr, map->get_mon_ptr(-3, 99));
  EXPECT_EQ(log, log_text());
}

TEST_F(SMapCreatures, CountsGoCellByCell) {
  auto map = open_level(20, 12);
  place(*map, M_RAT, 5, 5);
  place(*map, M_RAT, 7, 5);   // 2 from (5, 5)
  place(*map, M_RAT, 8, 5);   // 3 from (5, 5)
  place(*map, M_WOLF, 5, 6);  // family 2 too
  place(*map, M_WATCH, 15, 10);
  Monster* big = make(M_RAT, 4, 3, map->level);  // covers (4..5, 3..4)
  big->large = true;
  map->set_sent_data(4, 3, big->id, big->code, big);
  place_player(*map, 0, 6, 5);

  // With family set, code is a family number instead of a monster code. A radius of 0 takes the
  // whole level and a negative one counts as 2. The box around (x, y) is cut to the level, and the
  // largest int as radius must not overflow when it is added to x or y.
  struct Case {
    const char* label;
    int code, x, y, r;
    bool family;
    int expected;
  } cases[] = {
      {"radius 2 when negative", M_RAT, 5, 5, -1, false, 6},  // 5,5 7,5 and the large one's four cells
      {"radius 1", M_RAT, 5, 5, 1, false, 3},                 // 5,5 and the large one's 4,4 5,4
      {"whole level", M_RAT, 0, 0, 0, false, 7},
      {"by family", 2, 5, 5, 1, true, 4},
      {"family the code is not in", 7, 5, 5, 1, true, 1},
      {"box partly beside the level", M_WATCH, 19, 11, 4, false, 1},
      {"box wholly beside the level", M_RAT, -10, 5, 3, false, 0},
      {"huge radius", M_RAT, 5, 5, 2147483647, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.expected, map->count_mon(c.code, c.x, c.y, c.r, c.family));
  }
  // Three small rats, four cells of the large one and the wolf make 8: a large creature counts
  // once for each cell it covers.
  EXPECT_EQ(8, map->count_reds());
  EXPECT_EQ(2, map->count_blues()) << "the watch and the player";
  EXPECT_EQ(0, map->count_mobs_by_align('x'));
}

TEST_F(SMapCreatures, CountsOfASpawnersCreatures) {
  auto map = open_level(40, 30);
  // spawner_id is set after the registration, so the count has to read it from the creature
  // itself.
  place(*map, M_RAT, 5, 5)->spawner_id = 9;
  place(*map, M_RAT, 15, 15)->spawner_id = 9;
  place(*map, M_RAT, 30, 25)->spawner_id = 9;
  place(*map, M_RAT, 6, 6)->spawner_id = 4;
  // The last argument limits the count to the surroundings of (10, 10). The rat at (30, 25) is 20
  // columns away and drops out; with false it is counted, giving 3.
  EXPECT_EQ(2, map->count_mon_from_spawner(9, 10, 10, true));  // within 10: 5,5 and 15,15
  EXPECT_EQ(3, map->count_mon_from_spawner(9, 10, 10, false));
  EXPECT_EQ(1, map->count_mon_from_spawner(4, 10, 10, false));
}

TEST_F(SMapCreatures, TheLevelTableAnswersTheCreatureCode) {
  // The number given to open_level matches the slot, since a monster knows its level only by
  // number and reaches the map through this table.
  levels[12] = open_level(6, 6, 12);
  SMap& map = *levels[12];
  EXPECT_EQ(&map, get_creature_level(12));
  EXPECT_EQ(nullptr, get_creature_level(13));

  // A new alignment is registered anew; a freed monster leaves the grid and the sets.
  Monster* m = make(M_RAT, 2, 2, 12);
  map.set_sent_data(2, 2, m->id, m->code, m);
  // Nobody calls set_sent_data again here: set_align finds level 12 through the table and has the
  // rat join good_npcs.
  m->set_align(ALIGN_GOOD, true);
  EXPECT_EQ(1u, map.good_npcs.count(m->id));
  // The id is copied first because the monster is gone once it is removed from the registry.
  const int id = m->id;
  ASSERT_EQ(0, monsters.remove(id));
  EXPECT_EQ(-1, map.get_sent_id_at(2, 2));
  EXPECT_EQ(0u, map.good_npcs.count(id));
}

TEST_F(SMapCreatures, AFreedCreatureLeftOnTheGridFindsNothing) {
  auto map = open_level(6, 6);
  Monster* m = place(*map, M_RAT, 2, 2);
  const int id = m->id;
  // The level is also missing from the level table, so freeing the monster cannot clear cell (2,
  // 2).
  m->mov_to(4, 4);  // moved without telling the level
  ASSERT_EQ(0, monsters.remove(id));
  EXPECT_EQ(id, map->get_sent_id_at(2, 2));
  // The grid keeps ids, not pointers. Looking up a freed id yields null, so the stale cell neither
  // blocks a walker nor counts as a creature.
  EXPECT_EQ(nullptr, map->get_sent_at(2, 2));
  EXPECT_EQ(nullptr, map->get_mon_ptr(2, 2));
  EXPECT_TRUE(map->notblocked(2, 2, Mover::walker));
  EXPECT_EQ(0, map->count_reds());
}

}  // namespace

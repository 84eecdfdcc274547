#include "world/view/sent_search.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/view/view_fixture.h"
#include "world/creatures/creature_scripts.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"

namespace {

using viewtest::ViewTest;
using Cells = std::vector<std::pair<int, int>>;

class RingSearch : public ViewTest {
 protected:
  // The cells a house-cell search visits, in order (none is usable).
  Cells visited(int x, int y, int radius) {
    static Cells cells;
    cells.clear();
    view_services.can_use_house_item = [](int slot, int cx, int cy) {
      EXPECT_EQ(3, slot);
      cells.emplace_back(cx, cy);
      return false;
    };
    SentSearch search;
    search.set_mode(SEARCH_HOUSE_CELL);
    search.player_slot = 3;
    EXPECT_EQ(-1, search.find_in_rings(x, y, LEVEL, radius));
    return cells;
  }
  Monster& monster_at(SMap& map, int code, int x, int y) {
    Monster* m = place(map, code, x, y);
    return *m;
  }
};

TEST_F(RingSearch, RingsAreWalkedClockwiseFromTheNorth) {
  add_level();
  EXPECT_EQ((Cells{{10, 9}, {11, 9}, {11, 10}, {11, 11}, {10, 11}, {9, 11}, {9, 10}, {9, 9}}), visited(10, 10, 1));
  const Cells two = visited(10, 10, 2);
  ASSERT_EQ(8u + 16u, two.size());
  EXPECT_EQ((Cells{{10, 8}, {11, 8}, {12, 8}, {12, 9}}), Cells(two.begin() + 8, two.begin() + 12));
  EXPECT_EQ((Cells{{8, 8}, {9, 8}}), Cells(two.end() - 2, two.end()));
  EXPECT_TRUE(visited(10, 10, 0).empty());
  EXPECT_TRUE(visited(INT_MAX, INT_MIN, 5).empty());
}

TEST_F(RingSearch, AUsableHouseCellEndsTheSearch) {
  add_level();
  view_services.can_use_house_item = [](int, int x, int y) { return x == 12 && y == 11; };
  SentSearch search;
  search.set_mode(SEARCH_HOUSE_CELL);
  EXPECT_EQ(-1, search.find_in_rings(10, 10, LEVEL, 1));
  EXPECT_EQ(1, search.find_in_rings(10, 10, LEVEL, 2));
  EXPECT_EQ(-1, search.find_in_rings(10, 10, LEVEL + 1, 2));  // not loaded
}

TEST_F(RingSearch, FindNpcFindsTheNearestOfItsKindInSight) {
  SMap& map = *[&] {
    levels[LEVEL] = drawn({
        "..........",
        "..........",
        "..........",
        "...#......",
        "..........",
        "..........",
    }, LEVEL);
    return levels[LEVEL].get();
  }();
  Monster& near = monster_at(map, M_RAT, 4, 1);
  Monster& far = monster_at(map, M_RAT, 7, 1);
  Monster& hidden = monster_at(map, M_RAT, 3, 5);  // behind the wall from (3, 1)
  Monster& watch = monster_at(map, M_WATCH, 2, 2);

  EXPECT_EQ(near.id, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_EVIL, 5, NpcSearch::matching, -1));
  EXPECT_EQ(far.id, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_EVIL, 5, NpcSearch::matching, near.id));
  EXPECT_EQ(-1, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_EVIL, 5, NpcSearch::matching, -2));
  EXPECT_EQ(-1, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_EVIL, 2, NpcSearch::matching, near.id));
  EXPECT_EQ(watch.id, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_GOOD, 5, NpcSearch::matching, -1));
  EXPECT_EQ(-1, find_npc(3, 1, LEVEL, MON_MERCHANT, ALIGN_GOOD, 5, NpcSearch::matching, -1));
  near.set_health(HN_INVISIBLE, 5);
  far.pet = true;
  // Left with the rat behind the wall: out of sight from (3, 1), in sight from (5, 5).
  EXPECT_EQ(-1, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_EVIL, 6, NpcSearch::no_pets, -1));
  EXPECT_EQ(hidden.id, find_npc(5, 5, LEVEL, MON_MONSTER, ALIGN_EVIL, 2, NpcSearch::no_pets, -1));
  EXPECT_EQ(far.id, find_npc(3, 1, LEVEL, MON_MONSTER, ALIGN_EVIL, 6, NpcSearch::matching, -1));
  // Any kind: the first creature in sight, whatever it is.
  EXPECT_EQ(watch.id, find_npc(3, 1, LEVEL, 0, 0, 5, NpcSearch::any_kind, -1));
  // A player counts too, the first slot's as well, and comes before the watch in the ring.
  place_player(map, 0, 3, 2).in_use = true;
  EXPECT_EQ(0, find_npc(3, 1, LEVEL, 0, 0, 5, NpcSearch::any_kind, -1));
}

// One search asked about one level and then another looks at each in turn, the first
// gone meanwhile too: a search by alignment keeps no level from an earlier call.
TEST_F(RingSearch, ASearchLooksAtTheLevelItIsAskedAbout) {
  SMap& first = add_level(20, 20, LEVEL);
  SMap& second = add_level(20, 20, LEVEL + 1);
  const int on_first = monster_at(first, M_RAT, 5, 6).id;
  const int on_second = monster_at(second, M_RAT, 6, 5).id;
  SentSearch search;
  search.alignment = ALIGN_EVIL;
  search.type = MON_MONSTER;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(on_first, search.find_in_rings(5, 5, LEVEL, 4));
    EXPECT_EQ(on_second, search.find_in_rings(5, 5, LEVEL + 1, 4));
    EXPECT_EQ(on_first, search.find_in_rings_cell_by_cell(5, 5, LEVEL, 4));
    EXPECT_EQ(on_second, search.find_in_rings_cell_by_cell(5, 5, LEVEL + 1, 4));
  }
  levels[LEVEL].reset();
  EXPECT_EQ(-1, search.find_in_rings(5, 5, LEVEL, 4));
  EXPECT_EQ(on_second, search.find_in_rings(5, 5, LEVEL + 1, 4));
}

TEST_F(RingSearch, WhatTheModesMatch) {
  SMap& map = add_level();
  Monster& rat = monster_at(map, M_RAT, 5, 5);
  SentSearch search;
  // A quest giver is never found by alignment; a quest target only when evil.
  rat.quest_npc = true;
  search.alignment = ALIGN_EVIL;
  EXPECT_FALSE(search.matches(&rat));
  rat.quest_npc = false;
  rat.quest_target = true;
  EXPECT_TRUE(search.matches(&rat));
  // A merchant is found while invisible.
  rat.set_health(HN_INVISIBLE, 3);
  EXPECT_FALSE(search.matches(&rat));
  rat.typ = MON_MERCHANT;
  search.type = MON_MERCHANT;
  EXPECT_TRUE(search.matches(&rat));
  EXPECT_FALSE(search.matches(nullptr));
  // By alignment a charmed creature is of its charmer's side, and of its own once free.
  Monster& charmed = monster_at(map, M_RAT, 8, 8);
  SentSearch by_side;
  by_side.type = MON_MONSTER;
  by_side.alignment = ALIGN_GOOD;
  charmed.charmer_align = ALIGN_GOOD;
  EXPECT_FALSE(by_side.matches(&charmed)) << "not charmed";
  charmed.set_health(HN_CHARMED, 5);
  EXPECT_TRUE(by_side.matches(&charmed));
  by_side.alignment = ALIGN_EVIL;
  EXPECT_FALSE(by_side.matches(&charmed));
  charmed.set_health(HN_CHARMED, 0);
  EXPECT_TRUE(by_side.matches(&charmed));

  // Hostile targets for a pet of player 0.
  Player& alice = place_player(map, 0, 1, 1);
  alice.in_use = true;
  Monster& pet = monster_at(map, M_WATCH, 6, 6);
  pet.owner_id = 0;
  Monster& custom = monster_at(map, M_RAT, 7, 7);
  custom.align = ALIGN_CUSTOM;
  // The one monster that attacks the one player.
  static Monster* attacker;
  static Player* attacked;
  attacker = &custom;
  attacked = &alice;
  creature_scripts.monster_will_attack = [](Monster* m, Player* p) { return m == attacker && p == attacked ? 1 : 0; };
  SentSearch hostile;
  hostile.set_mode(SEARCH_HOSTILE);
  hostile.searcher_id = pet.id;
  EXPECT_TRUE(hostile.matches(&custom));
  EXPECT_FALSE(hostile.matches(&rat));  // not of the custom alignment
  custom.set_health(HN_HIDING, 3);
  EXPECT_FALSE(hostile.matches(&custom));
  pet.owner_id = -1;  // a searcher without an owner finds nothing
  custom.set_health(HN_HIDING, 0);
  EXPECT_FALSE(hostile.matches(&custom));

  // Creatures owned by a player the searcher attacks.
  Monster& wild = monster_at(map, M_RAT, 8, 8);
  attacker = &wild;
  hostile.hostility = 1;
  hostile.searcher_id = wild.id;
  pet.owner_id = 0;
  EXPECT_TRUE(hostile.matches(&pet));
  EXPECT_FALSE(hostile.matches(&rat));  // nobody's
  EXPECT_FALSE(hostile.matches(&wild));  // nobody's either
  hostile.hostility = 2;
  EXPECT_FALSE(hostile.matches(&pet));
  hostile.set_mode(7);
  EXPECT_FALSE(hostile.matches(&pet));
}

// The search visits only the cells the level lists as occupied. On a seeded level with
// walls, crowded with creatures (some large, some invisible) of which many then moved or
// left, it finds for every centre, radius and kind what the walk over every cell finds.
TEST_F(RingSearch, FindsWhatTheWalkOverEveryCellFinds) {
  constexpr int W = 60, H = 50;
  std::mt19937 rng(106);
  std::vector<std::string> rows(H, std::string(W, '.'));
  for (int i = 0; i < 250; ++i) rows[rng() % H][rng() % W] = '#';
  levels[LEVEL] = drawn(rows, LEVEL);
  SMap& map = *levels[LEVEL];
  const int codes[] = {M_RAT, M_WOLF, M_WATCH};
  std::vector<Monster*> placed;
  for (int i = 0; i < 400; ++i) {
    const int x = static_cast<int>(rng() % W), y = static_cast<int>(rng() % H);
    if (map.get_sent_id_at(x, y) >= 0 || rows[y][x] == '#') continue;
    Monster* m = make(codes[rng() % 3], x, y, LEVEL);
    ASSERT_NE(nullptr, m);
    m->large = rng() % 10 == 0;
    if (rng() % 8 == 0) m->set_health(HN_INVISIBLE, 3);
    ASSERT_EQ(0, map.set_sent_data(x, y, m->id, m->code, m));
    placed.push_back(m);
  }
  for (size_t i = 0; i < placed.size(); i += 2) {
    Monster* m = placed[i];
    map.remove_sent_data(m);
    if (i % 6 == 0) continue;  // gone from the level
    const int x = static_cast<int>(rng() % W), y = static_cast<int>(rng() % H);
    m->mov_to(x, y);
    map.set_sent_data(x, y, m->id, m->code, m);
  }
  map.clear_sent_at(placed[1]->x, placed[1]->y);

  // Searches from everywhere; how many found someone.
  const auto compare = [&] {
    int found = 0;
    for (int q = 0; q < 3000; ++q) {
      const int x = static_cast<int>(rng() % (W + 20)) - 10, y = static_cast<int>(rng() % (H + 20)) - 10;
      const int radius = static_cast<int>(rng() % 14);
      SentSearch search;
      search.type = MON_MONSTER;
      search.alignment = rng() % 2 ? ALIGN_EVIL : ALIGN_GOOD;
      search.any_kind = rng() % 4 == 0;
      search.exclude_id = rng() % 3 == 0 ? placed[rng() % placed.size()]->id : -1;
      const int expected = search.find_in_rings_cell_by_cell(x, y, LEVEL, radius);
      EXPECT_EQ(expected, search.find_in_rings(x, y, LEVEL, radius))
          << "centre " << x << "," << y << " radius " << radius;
      found += expected >= 0;
    }
    return found;
  };
  // Crowded, the search mostly walks the cells; thinned out, it reads the blocks' lists.
  EXPECT_GT(compare(), 1000);
  for (size_t i = 1; i < placed.size(); ++i)
    if (i % 12 != 1) map.remove_sent_data(placed[i]);
  EXPECT_GT(compare(), 300);
}

}  // namespace

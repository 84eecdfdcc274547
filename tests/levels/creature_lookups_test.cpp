// Creatures by id, name and square, their owners, and the distances the rules ask for.
#include "world/creatures/lookups.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "smap_fixture.h"
#include "world/creatures/monster.h"
#include "world/levels/level_table.h"

namespace {

class CreatureLookups : public SMapTest {
 protected:
  // The record lies in player_table itself, so a test can go on setting fields through the
  // returned reference, as the party test does. The id is made equal to the slot, and the tests
  // use the two interchangeably.
  Player& in_use(int slot, const std::string& name) {
    Player& p = player_table[slot];
    p.in_use = true;
    p.name = name;
    p.id = slot;
    return p;
  }
};

TEST_F(CreatureLookups, ById) {
  Player& p2 = player_table[2];
  // Slot 2 exists but nobody plays in it yet: get_sent_ptr refuses it, while get_player_ptr
  // refuses it only when its second argument asks for a player in use.
  EXPECT_EQ(nullptr, get_sent_ptr(2));
  EXPECT_EQ(&p2, get_player_ptr(2, false));
  EXPECT_EQ(nullptr, get_player_ptr(2, true));
  in_use(2, "Bob");
  EXPECT_EQ(&p2, get_sent_ptr(2));
  EXPECT_EQ(&p2, get_player_ptr(2, true));
  // With the in-use check off a free slot still gives its record, so a null here means that the id
  // has no slot at all.
  EXPECT_EQ(nullptr, get_player_ptr(5, false));
  EXPECT_EQ(nullptr, get_player_ptr(-1, false));
  EXPECT_EQ(nullptr, get_sent_ptr(50));
  EXPECT_EQ(nullptr, get_sent_ptr(-1));
  Monster* m = make(M_RAT);
  EXPECT_EQ(m, get_sent_ptr(m->id));
  EXPECT_EQ(m, get_monster_ptr(m->id));
  EXPECT_EQ(nullptr, get_monster_ptr(m->id + 1));
}

TEST_F(CreatureLookups, ByName) {
  // Slot 3 is filled before slot 1, yet the search answers 1: the lowest slot in use wins, not the
  // first one filled. Case counts, so "alice" finds slot 4 and "ALICE" nobody.
  in_use(3, "Alice");
  in_use(1, "Alice");
  player_table[0].name = "Alice";  // not in use
  in_use(4, "alice");
  EXPECT_EQ(1, find_player("Alice"));
  EXPECT_EQ(4, get_player_id_from_name("alice"));
  EXPECT_EQ(-1, find_player("ALICE"));
  EXPECT_EQ(-1, get_player_id_from_name(""));
}

TEST_F(CreatureLookups, BySquare) {
  SMap& map = install(open_level(10, 10));
  Monster* rat = place(map, M_RAT, 3, 3);
  EXPECT_EQ(rat, get_sent_ptr_xyz(3, 3, map.level));
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(4, 3, map.level));
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(-1, 3, map.level));
  // A level that is not loaded, a negative number and one far beyond the table must each give
  // null.
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(3, 3, map.level + 1));
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(3, 3, -1));
  EXPECT_EQ(nullptr, get_sent_ptr_xyz(3, 3, 100000));
}

TEST_F(CreatureLookups, Owners) {
  Monster* pet = make(M_WOLF);
  Monster* wild = make(M_RAT);
  Monster* minion = make(M_RAT);
  Monster* kept = make(M_RAT);
  pet->owner_id = 1;
  minion->owner_id = pet->id;  // owned by a creature, not a player
  kept->owner_name = "Zed";
  player_table[1].name = "Bob";
  player_table[3].name = "Carol";  // not in use
  // Only a player's id comes back as an owner: the pet gives 1, the minion -1. A player's own id
  // gives itself, even for a slot not in use.
  EXPECT_EQ(1, get_owner_id(pet->id));
  EXPECT_EQ(-1, get_owner_id(wild->id));
  EXPECT_EQ(-1, get_owner_id(minion->id));
  EXPECT_EQ(3, get_owner_id(3));
  EXPECT_EQ(-1, get_owner_id(29999));
  EXPECT_EQ("Bob", get_owner_name(pet->id));
  EXPECT_EQ("Zed", get_owner_name(kept->id));
  EXPECT_EQ("", get_owner_name(wild->id));
  EXPECT_EQ("Carol", get_owner_name(3));
  EXPECT_EQ("", get_owner_name(29999));
  EXPECT_EQ("", get_owner_name(-1));
}

TEST_F(CreatureLookups, SpellsBeyondTheBaseRecord) {
  Monster* knight = make(0x212);  // its base knows zap and harm
  EXPECT_FALSE(has_non_standard_spells(knight));
  knight->learn_spell("heal");
  EXPECT_TRUE(has_non_standard_spells(knight));
  EXPECT_FALSE(has_non_standard_spells(nullptr));
}

TEST_F(CreatureLookups, BindLevelAndParties) {
  set_bind_level(2, 14);
  EXPECT_EQ(14, player_table[2].bind_level);
  set_bind_level(7, 14);  // no such slot: nothing
  in_use(0, "Alice").party = 3;
  in_use(1, "Bob").party = 3;
  player_table[2].party = 3;  // not in use
  EXPECT_TRUE(same_party(0, 1));
  EXPECT_FALSE(same_party(0, 2));
  // Party -1 means no party, so two equal values of -1 must not make the players companions.
  player_table[0].party = player_table[1].party = -1;
  EXPECT_FALSE(same_party(0, 1));
  EXPECT_FALSE(same_party(0, 150));
}

TEST_F(CreatureLookups, Distances) {
  SMap& continent = install(open_level(100, 20, 4));
  continent.type = CONTINENT;
  SMap& dungeon = install(open_level(100, 20, 5));
  // Level 4 is 100 wide and wraps, so x = 0 and x = 99 are one step apart; on level 5, which does
  // not wrap, they are 99 apart.
  EXPECT_TRUE(within_range(0, 5, 4, 99, 5, 4, 1));
  EXPECT_FALSE(within_range(0, 5, 5, 99, 5, 5, 1));
  EXPECT_FALSE(within_range(0, 5, 9, 99, 5, 9, 1));  // not loaded
  EXPECT_TRUE(within_range(3, 5, 9, 4, 6, 9, 1));    // near enough without any level
  EXPECT_FALSE(within_range(3, 5, 4, 3, 5, 5, 1));   // another level
  EXPECT_FALSE(within_range(0, 5, 4, 99, 7, 4, 1));
  // The difference between these two x values does not fit an int.
  EXPECT_FALSE(within_range(INT_MIN, 0, 4, INT_MAX, 0, 4, 1));

  EXPECT_TRUE(is_adjacent_xy(0, 5, 99, 6, 4));
  EXPECT_FALSE(is_adjacent_xy(0, 5, 99, 6, 5));
  EXPECT_TRUE(is_adjacent_xy(3, 5, 4, 6, 5));
  // Unlike within_range, which accepts the same two squares on level 9, this one says no when the
  // level is not loaded.
  EXPECT_FALSE(is_adjacent_xy(3, 5, 4, 6, 9));

  // A large creature's further squares count: its own when it is large, else the other's.
  Monster* big = place(dungeon, M_WOLF, 10, 10);
  // The wolf now covers (10, 10) to (11, 11). The player at (12, 11) is two columns from its own
  // square but one from (11, 11); at (13, 11) he is out of reach.
  big->large = true;
  Player& p = place_player(dungeon, 0, 12, 11);
  EXPECT_TRUE(is_adjacent(big, &p));
  EXPECT_TRUE(is_adjacent(&p, big));
  p.mov_to(13, 11);
  EXPECT_FALSE(is_adjacent(big, &p));
  // The square (11, 11) would touch the wolf, so only the differing level can make the answer
  // false.
  p.map_level = 4;
  p.mov_to(11, 11);
  EXPECT_FALSE(is_adjacent(big, &p));
  EXPECT_FALSE(is_adjacent(big, nullptr));
  // Both large and touching only through the second one's further square (9, 11): only
  // the first one's squares are tried, so the answer depends on the order.
  Monster* other = place(dungeon, M_WOLF, 8, 11);
  // This wolf covers (8, 11) to (9, 12). Asked first, big compares its squares with (8, 11), two
  // columns away at best; asked the other way, (9, 11) lies next to (10, 10).
  other->large = true;
  EXPECT_FALSE(is_adjacent(big, other));
  EXPECT_TRUE(is_adjacent(other, big));

  // Rounding goes towards positive infinity, so -1.7 becomes -1 and not -2.
  EXPECT_EQ(2.0f, ceil_float(1.2f));
  EXPECT_EQ(-1.0f, ceil_float(-1.7f));
}

}  // namespace

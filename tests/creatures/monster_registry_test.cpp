// The registry of live monsters: the id hash table and its growth, adding and removing,
// the enumeration array and the searches over it, names, and the lookups by id.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "monster_fake_level.h"
#include "monster_fixture.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

using MonsterRegistry = MonsterTest;

// Counts the entries that are not null. The size of the array will not do, because a removed
// monster leaves a null entry until refresh_list() packs the array.
int live_entries(const MonsterList& list) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [](Monster* m) { return m != nullptr; }));
}

// The result is the smallest odd prime not below n: 73 stays 73, 25 skips 27 and gives 29, and 2
// gives 3 because 2 itself is even. The 53 + 20 case is the growth step the table test sees, from
// 53 buckets to 73.
TEST(NextOddPrime, Examples) {
  struct Case {
    int n, expected;
  } cases[] = {{50, 53}, {73, 73}, {53 + 20, 73}, {93, 97}, {2, 3}, {9, 11}, {25, 29}, {113, 113}, {120, 127}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, next_odd_prime(c.n)) << c.n;
}

// Ids 100, 153 and 206 share a bucket of the first 53: every place in a chain is found,
// walked in order (newest first) and unlinked.
TEST(MonsterIdTable, ChainsKeepTheNewestFirst) {
  // 100, 153 and 206 all leave 47 when divided by 53, which puts them in one chain. 99 leaves 46,
  // so erasing it must find nothing and leave the chain whole. The monsters live on the stack, so
  // the table may unlink them but must not free them.
  Monster a, b, c;
  struct Case {
    int erased;
    std::vector<int> left;
  } cases[] = {{206, {153, 100}}, {153, {206, 100}}, {100, {206, 153}}, {99, {206, 153, 100}}};
  for (const Case& k : cases) {
    // A new table for each case, so that each erase starts from the full chain: 206 at the head,
    // 153 in the middle, 100 at the tail.
    MonsterIdTable table;
    table.push_front(100, &a);
    table.push_front(153, &b);
    table.push_front(206, &c);
    std::vector<int> order;
    table.for_each([&](int id, Monster*) { order.push_back(id); });
    EXPECT_EQ((std::vector<int>{206, 153, 100}), order);
    Monster* expected = k.erased == 100 ? &a : k.erased == 153 ? &b : k.erased == 206 ? &c : nullptr;
    EXPECT_EQ(expected, table.erase(k.erased)) << k.erased;
    order.clear();
    table.for_each([&](int id, Monster*) { order.push_back(id); });
    EXPECT_EQ(k.left, order) << k.erased;
    EXPECT_EQ(static_cast<int>(k.left.size()), table.node_count);
    for (int id : k.left) EXPECT_NE(nullptr, table.find(id)) << id;
    // An erased id, or one that was not there to begin with, must not be found.
    EXPECT_EQ(nullptr, table.find(k.erased));
  }
  MonsterIdTable table;
  EXPECT_EQ(nullptr, table.erase(100)) << "an empty bucket";
  table.push_front(100, &a);
  table.clear();
  EXPECT_EQ(nullptr, table.find(100));
  EXPECT_EQ(0, table.node_count);
}

TEST_F(MonsterRegistry, TheTableGrowsPastItsBucketCountAndEveryIdStaysFindable) {
  // A registry separate from the global one. It takes over the base records, without which add()
  // would refuse the codes, while the ids still come from the shared pool.
  Monsters registry;
  registry = monsters;  // the base records only
  ASSERT_EQ(53, registry.table.nbuckets);
  std::vector<int> ids;
  // Exactly as many monsters as buckets. The table may be full without growing, and the next one
  // added takes it to 73.
  for (int i = 0; i < 53; ++i) {
    ids.push_back(sentient_ids.allocate(false));
    ASSERT_NE(nullptr, registry.add(ids.back(), 0x205, i % 7, i / 7, 0));
  }
  EXPECT_EQ(53, registry.table.nbuckets);
  ids.push_back(sentient_ids.allocate(false));
  registry.add(ids.back(), 0x206, 1, 1, 0);
  EXPECT_EQ(73, registry.table.nbuckets) << "the 54th monster";
  while (ids.size() < 3000) {
    ids.push_back(sentient_ids.allocate(false));
    registry.add(ids.back(), 0x205, 0, 0, 0);
  }
  EXPECT_EQ(3000, registry.table.node_count);
  // However often the table has grown on the way to 3000, there is at least one bucket for each
  // monster, which keeps the chains short.
  EXPECT_GE(registry.table.nbuckets, registry.table.node_count);
  // Growth changes the bucket an id belongs to, so a node left behind in its old bucket would show
  // up here as a missing monster.
  for (int id : ids) {
    Monster* m = registry.get_by_id(id);
    ASSERT_NE(nullptr, m) << id;
    EXPECT_EQ(id, m->id);
  }
  EXPECT_EQ(nullptr, registry.get_by_id(ids.back() + 1));
  // A negative id must give null. In C++ the remainder of a negative number is not positive, so it
  // cannot serve directly as a bucket index.
  EXPECT_EQ(nullptr, registry.get_by_id(-5));
  EXPECT_EQ(nullptr, monsters.get_by_id(ids.front())) << "another registry";
}

TEST_F(MonsterRegistry, FiveThousandMonstersAddedAndRemovedInRandomOrderLeaveNothingBehind) {
  std::vector<int> ids;
  for (int i = 0; i < 5000; ++i) {
    Monster* m = make(i % 2 ? 0x205 : 0x212, i % 50, i / 50, i % 3);
    ASSERT_NE(nullptr, m);
    ids.push_back(m->id);
  }
  EXPECT_EQ(5000, monsters.table.node_count);
  EXPECT_EQ(5000, live_entries(monsters.enum_array));
  // A fixed seed keeps the removal order the same from run to run, so a failure can be repeated.
  std::mt19937 order(20261214);
  std::shuffle(ids.begin(), ids.end(), order);
  for (size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(0, monsters.remove(ids[i]));
    EXPECT_TRUE(sentient_ids.is_free(ids[i]));
    // Halfway, at i = 2500, 2501 monsters are gone and 2499 remain. The array is packed at this
    // point, so the second half of the removals has to find entries that have moved to new places.
    if (i == ids.size() / 2) {
      EXPECT_EQ(2499, live_entries(monsters.enum_array));
      for (size_t j = i + 1; j < ids.size(); ++j) ASSERT_NE(nullptr, monsters.get_by_id(ids[j])) << ids[j];
      monsters.refresh_list();
      EXPECT_EQ(2499u, monsters.enum_array.size());
    }
  }
  EXPECT_EQ(0, monsters.table.node_count);
  EXPECT_EQ(0, live_entries(monsters.enum_array));
  monsters.refresh_list();
  EXPECT_TRUE(monsters.enum_array.empty());
  for (int id : ids) EXPECT_EQ(nullptr, monsters.get_by_id(id));
}

TEST_F(MonsterRegistry, RemovingReturnsTheIdToThePool) {
  Monster* m = make(0x205);
  ASSERT_NE(nullptr, m);
  // Copied before the removal, because m must not be read once remove() has run.
  const int id = m->id;
  EXPECT_TRUE(sentient_ids.is_used(id));
  EXPECT_EQ(0, monsters.remove(id));
  EXPECT_TRUE(sentient_ids.is_free(id));
  EXPECT_EQ(nullptr, monsters.get_by_id(id));
  EXPECT_EQ(1u, monsters.enum_array.size()) << "a null entry until the list is refreshed";
  EXPECT_EQ(nullptr, monsters.enum_array[0]);
  // This also marks the id as used with no monster behind it, which is the state the next check
  // needs: remove() must not hand back an id it did not find registered.
  EXPECT_EQ(id, sentient_ids.allocate(false)) << "a released id is the next one given";
  // An id that is not registered: 1, and the pool is left alone.
  EXPECT_EQ(1, monsters.remove(id));
  EXPECT_TRUE(sentient_ids.is_used(id));
  EXPECT_EQ(1, monsters.remove(29999));
}

TEST_F(MonsterRegistry, AddingFailsForAnInvalidCodeOrATakenId) {
  // Taken before the refused calls, to see that neither of them leaves a node in the table.
  const int nodes = monsters.table.node_count;
  EXPECT_EQ(nullptr, monsters.add(300, 0x150, 1, 1, 0));
  EXPECT_EQ(nullptr, monsters.add(300, 0x220, 1, 1, 0)) << "a refused line";
  EXPECT_EQ(nodes, monsters.table.node_count);
  EXPECT_EQ(nullptr, monsters.get_by_id(300));
  ASSERT_NE(nullptr, monsters.add(300, 0x205, 1, 1, 0));
  // The code is valid this time and only the id is taken. The first monster stays registered with
  // its own code, and the refusal is written to the log in the temporary folder.
  EXPECT_EQ(nullptr, monsters.add(300, 0x206, 1, 1, 0));
  EXPECT_EQ(0x205, monsters.get_by_id(300)->code);
  EXPECT_NE(std::string::npos, log_text().find("monster id=300 is already registered"));
}

// The arguments give id, code, square and level, and the square also becomes the home in startx
// and starty. Name, alignment and always_spawns are not passed in and come from the base record.
// The last argument decides whether the monster enters the enumeration array at once.
TEST_F(MonsterRegistry, AMonsterStartsFromItsBaseAtItsHome) {
  Monster* m = monsters.add_generic(420, 0x210, 7, 9, 3, false);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ(420, m->id);
  EXPECT_EQ(7, m->x);
  EXPECT_EQ(9, m->y);
  EXPECT_EQ(7, m->startx);
  EXPECT_EQ(9, m->starty);
  EXPECT_EQ(3, m->map_level);
  EXPECT_EQ(ALIGN_GOOD, m->align);
  EXPECT_TRUE(m->always_spawns);
  EXPECT_EQ("town watch", m->name);
  // Made without enumeration: found by id, walked only after a refresh.
  EXPECT_EQ(m, monsters.get_by_id(420));
  EXPECT_TRUE(monsters.enum_array.empty());
  monsters.refresh_list();
  EXPECT_EQ((MonsterList{m}), monsters.get_list());
  // Freeing everything also frees what was never enumerated (the sanitizer watches).
  monsters.add_generic(421, 0x205, 0, 0, 0, false);
  monsters.delete_all();
  EXPECT_EQ(0, monsters.table.node_count);
  EXPECT_TRUE(monsters.enum_array.empty());
  EXPECT_EQ(nullptr, monsters.get_by_id(421));
}

TEST_F(MonsterRegistry, TheWeaponsHookRunsBeforeTheMonsterIsRegistered) {
  // The flag belongs to the tile data of the code, not to the monster. 0x205 does not have it set
  // here, so the second monster made below leaves no entry in the list of calls.
  tiledata.tiles[0x212].equip_weapons = true;
  // Static, so that the callback can use it without capturing anything. It therefore outlives the
  // test body and is cleared before use.
  static std::vector<std::string> calls;
  calls.clear();
  // The callback looks the monster up while it runs. A script called from this hook must work with
  // the pointer it receives, since the id leads nowhere yet.
  creature_scripts.monster_func = [](Monster* m, const std::string& func, int) {
    calls.push_back(func + " " + m->name + (monsters.get_by_id(m->id) ? " registered" : " not registered"));
  };
  ASSERT_NE(nullptr, make(0x212));
  ASSERT_NE(nullptr, make(0x205));
  EXPECT_EQ((std::vector<std::string>{"equip_monster_weapons bone knight not registered"}), calls);
}

TEST_F(MonsterRegistry, MerchantsAndSummons) {
  // An object code such as 0x1f3 needs a monster base to stand on, and this setting names it. With
  // 209 the merchant is made; with 150, which is no valid base, add_merchant returns null.
  server_config.set("bcode_container", "209");
  Monster* chest = monsters.add_merchant(500, 0x1f3, 2, 2, 0, 'B', true);
  ASSERT_NE(nullptr, chest);
  EXPECT_EQ(0x1f3, chest->code) << "an object keeps its own code";
  EXPECT_EQ("stone idol twin", chest->name);
  EXPECT_EQ(MON_MERCHANT, chest->typ);
  EXPECT_TRUE(chest->crim_merch);
  EXPECT_EQ('B', monsters.get_inv_for_id(500));
  Monster* trader = monsters.add_merchant(501, 0x210, 3, 2, 0, 'x', false);
  ASSERT_NE(nullptr, trader);
  EXPECT_EQ(0x210, trader->code);
  EXPECT_FALSE(trader->crim_merch);
  server_config.set("bcode_container", "150");
  EXPECT_EQ(nullptr, monsters.add_merchant(502, 0x1f3, 2, 2, 0, 'B', false));

  // The last two arguments end up in owner_id (2) and time_alive (25). An invalid code gives null,
  // just as add() does.
  Monster* summoned = monsters.summon(503, 0x212, 4, 4, 0, 2, 25);
  ASSERT_NE(nullptr, summoned);
  EXPECT_EQ(2, summoned->owner_id);
  EXPECT_EQ(ALIGN_GOOD, summoned->align) << "an evil kind, summoned to serve";
  EXPECT_EQ(25, summoned->time_alive);
  EXPECT_EQ(nullptr, monsters.summon(504, 0x150, 4, 4, 0, 2, 25));
}

TEST_F(MonsterRegistry, SearchesWalkTheEnumerationInOrder) {
  // a and b share a square and a heartbeat function, so a search that matches both must return a,
  // which was added first.
  Monster* a = make(0x205, 4, 4, 1);
  Monster* b = make(0x206, 4, 4, 1);
  Monster* c = make(0x206, 9, 9, 1);
  a->heartbeat_func = "tick";
  b->heartbeat_func = "tick";
  c->heartbeat_func = "tock";
  EXPECT_EQ(a, monsters.get_by_xyz(4, 4, 1));
  EXPECT_EQ(nullptr, monsters.get_by_xyz(4, 4, 2));
  EXPECT_EQ(a, monsters.get_by_heartbeat_func("tick"));
  EXPECT_EQ(nullptr, monsters.get_by_heartbeat_func("tack"));
  // c stands at (9, 9), 3 squares off on both axes, and the distance is the root of 18, about
  // 4.24. Radius 5 reaches it and radius 4 does not, so the distance is neither the larger of the
  // two offsets nor cut down to a whole number.
  EXPECT_EQ(c, monsters.get_by_heartbeat_func_within_radius("tock", 6, 6, 1, 5));
  EXPECT_EQ(nullptr, monsters.get_by_heartbeat_func_within_radius("tock", 6, 6, 1, 4)) << "4.24 away";
  EXPECT_EQ(nullptr, monsters.get_by_heartbeat_func_within_radius("tock", 9, 9, 2, 5));
  // No refresh follows, so a's place in the array is now null and both searches have to step over
  // it.
  monsters.remove(a->id);
  EXPECT_EQ(b, monsters.get_by_xyz(4, 4, 1)) << "the removed monster's entry is skipped";
  EXPECT_EQ(b, monsters.get_by_heartbeat_func("tick"));
}

TEST_F(MonsterRegistry, QuestionsByIdAndHurting) {
  Monster* m = make(0x212);
  // While the charm lasts, the alignment reported by id is charmer_align and not the monster's
  // own.
  m->set_health(HN_CHARMED, 3);
  m->charmer_align = ALIGN_GOOD;
  EXPECT_EQ(ALIGN_GOOD, monsters.get_align_from_id(m->id));
  EXPECT_EQ(120, monsters.get_exp_by_id(m->id));
  // An unknown id is no error for these questions. They answer neutral, 0 experience and inventory
  // '0', while hurt_by_id answers -1.
  EXPECT_EQ(ALIGN_NEUTRAL, monsters.get_align_from_id(99));
  EXPECT_EQ(0, monsters.get_exp_by_id(99));
  EXPECT_EQ('0', monsters.get_inv_for_id(99));
  EXPECT_EQ(-1, monsters.hurt_by_id(99, 5));
  // hurt_by_id returns 0 while hit points remain and 1 when they are at 0 or below. This monster
  // starts with 60, so 59 damage leaves 1 and one more point brings it to 0.
  EXPECT_EQ(0, monsters.hurt_by_id(m->id, 59));
  EXPECT_EQ(1, m->hp);
  EXPECT_FALSE(m->tamable);
  EXPECT_FALSE(m->hide_boss_name);
  EXPECT_EQ(1, monsters.hurt_by_id(m->id, 1));
  // From 0 the first hit leads to INT_MIN + 1. The second would pass the lowest int and stops at
  // INT_MIN instead of wrapping to a positive value.
  EXPECT_EQ(1, monsters.hurt_by_id(m->id, INT_MAX));
  EXPECT_EQ(1, monsters.hurt_by_id(m->id, INT_MAX));
  EXPECT_EQ(INT_MIN, m->hp) << "no overflow";
  // INT_MIN has no positive counterpart in an int, so the damage cannot simply be negated. INT_MIN
  // - INT_MIN is 0, and 0 hit points still count as dead.
  EXPECT_EQ(1, monsters.hurt_by_id(m->id, INT_MIN));
  EXPECT_EQ(0, m->hp);
  EXPECT_EQ(0, monsters.hurt_by_id(m->id, -10)) << "negative damage heals";
  EXPECT_EQ(10, m->hp);
}

// Adjacent means at most one square off on both axes and on the same level. The monster's own
// square counts, so a creature is adjacent to itself, and a null on either side gives 0.
TEST_F(MonsterRegistry, Adjacency) {
  Monster* m = make(0x205, 5, 5, 0);
  struct Case {
    int x, y, level, expected;
  } cases[] = {{5, 5, 0, 1}, {6, 6, 0, 1}, {4, 6, 0, 1}, {7, 5, 0, 0}, {5, 3, 0, 0}, {5, 5, 1, 0}};
  for (const Case& c : cases) {
    Sentient s;
    s.mov_to(c.x, c.y);
    s.map_level = static_cast<short>(c.level);
    EXPECT_EQ(c.expected, monsters.is_adj_to(m, &s)) << c.x << "," << c.y << " level " << c.level;
  }
  EXPECT_EQ(1, monsters.is_adj_to(m, m));
  EXPECT_EQ(0, monsters.is_adj_to(nullptr, m));
  EXPECT_EQ(0, monsters.is_adj_to(m, nullptr));
}

TEST_F(MonsterRegistry, Names) {
  Monster* rat = make(0x205);
  EXPECT_EQ("a_giant rat", monsters.get_name(rat, true));
  EXPECT_EQ("giant rat", monsters.get_name(rat, false));
  // Once set, species_name takes the place of the name, and the article follows its first letter:
  // a_giant rat, but an_ogre.
  rat->species_name = "ogre";
  EXPECT_EQ("an_ogre", monsters.get_name(rat, true));
  EXPECT_EQ("ogre", monsters.get_name(rat, false));
  EXPECT_EQ("", monsters.get_name(nullptr, true));
  // The bits above the base code are ignored, so 0x1205 is named like 0x205.
  EXPECT_EQ("a_giant rat", monsters.get_name_from_code(0x1205, true));
  EXPECT_EQ("an_unknown_creature", monsters.get_name_from_code(0x150, true));
  EXPECT_EQ("unknown_creature", monsters.get_name_from_code(0x150, false));
  EXPECT_EQ("a_", monsters.get_name_from_code(0x20a, true)) << "an empty record";
}

TEST_F(MonsterRegistry, AnItemCodeIsNamedAfterItsDefinition) {
  ItemData saved;
  // The item table is global and not among the things the fixture puts back, so this test saves it
  // here and restores it at the end.
  saved = wl;
  char old_dir[4096];
  ASSERT_NE(nullptr, getcwd(old_dir, sizeof old_dir));
  // The item files are found relative to the working folder, so the test moves there for the
  // reload and goes back straight afterwards.
  ASSERT_EQ(0, chdir((std::string(DREL_TEST_DATA) + "/items2").c_str()));
  wl.reload();
  ASSERT_EQ(0, chdir(old_dir));
  ASSERT_TRUE(wl.is_legit(Item(0x010)));
  // The expected name is built from the loaded definition, so the test does not depend on the
  // fixture's wording. The article is cut off below, since get_name_from_code is called without
  // one.
  const std::string full = add_us2(wl.get_full_name(Item(0x010)));
  std::string bare = full;
  for (const char* lead : {"a_", "an_"})
    if (bare.rfind(lead, 0) == 0) bare.erase(0, std::string(lead).size());
  EXPECT_EQ(bare, monsters.get_name_from_code(0x010, false));
  EXPECT_EQ(bare.find(' '), std::string::npos);
  wl = saved;
}

TEST_F(MonsterRegistry, LookupsById) {
  Monster* m = make(0x205);
  EXPECT_EQ(m, get_sent_ptr(m->id));
  EXPECT_EQ(m, get_monster_ptr(m->id));
  for (int id : {-1, 3, 50, 29999}) {
    EXPECT_EQ(nullptr, get_sent_ptr(id)) << id;
    EXPECT_EQ(nullptr, get_monster_ptr(id)) << id;
  }
}

TEST(PlayerLookups, OnlySlotsInUseAreCreatures) {
  // An entry of the global player table. This test has no fixture to put it back, so in_use is
  // saved first and restored in the last line.
  Player& p = player_table[2];
  bool was = p.in_use;
  p.in_use = false;
  EXPECT_EQ(nullptr, get_sent_ptr(2));
  // The second argument asks for a slot in use. With false an idle slot is returned too, but a
  // slot outside the table still gives null.
  EXPECT_EQ(nullptr, get_player_ptr(2, true));
  EXPECT_EQ(&p, get_player_ptr(2, false));
  p.in_use = true;
  EXPECT_EQ(&p, get_sent_ptr(2));
  EXPECT_EQ(&p, get_player_ptr(2, true));
  for (int slot : {-1, 5, 99, 100}) EXPECT_EQ(nullptr, get_player_ptr(slot, false)) << slot;
  p.in_use = was;
}

TEST_F(MonsterRegistry, ALevelKeepsNothingOfARemovedMonster) {
  FakeLevel level({".....", "....."});
  // From here on the registry reaches the level through the global hook, so remove() can clear the
  // grid and the alignment sets without being given the level.
  set_fake_creature_level(&level);
  Monster* m = make(0x210, 2, 1, 0);
  level.set_sent_data(2, 1, m->id, m->code, m);
  ASSERT_EQ(1u, level.good.count(m->id));
  level.log.clear();
  const int id = m->id;
  ASSERT_EQ(0, monsters.remove(id));
  EXPECT_EQ(-1, level.get_sent_id_at(2, 1));
  EXPECT_EQ(0u, level.good.count(id));
  // A monster whose recorded position lies off the level: its id still leaves the sets.
  Monster* lost = make(0x210, 2, 1, 0);
  level.set_sent_data(2, 1, lost->id, lost->code, lost);
  // Changes only the monster's own coordinates, while the level still holds it at (2, 1). The
  // level is 5 by 2, so remove() finds no square at (40, 40) and has to take the id out of the
  // level's sets by itself.
  lost->mov_to(40, 40);
  const int lost_id = lost->id;
  ASSERT_EQ(0, monsters.remove(lost_id));
  EXPECT_EQ(0u, level.good.count(lost_id));
  EXPECT_NE(std::find(level.log.begin(), level.log.end(), "erase " + std::to_string(lost_id)), level.log.end());
}

TEST_F(MonsterRegistry, ANewAlignmentIsRegisteredOnALoadedLevel) {
  Monster* m = make(0x205, 3, 1, 0);
  m->set_align(ALIGN_GOOD, true);  // no level is loaded: the field only
  EXPECT_EQ(ALIGN_GOOD, m->align);
  FakeLevel level({".....", "....."});
  set_fake_creature_level(&level);
  // With false only the field changes. The level hears nothing, as the empty log shows.
  m->set_align(ALIGN_EVIL, false);
  EXPECT_TRUE(level.log.empty());
  m->set_align(ALIGN_GOOD, true);
  const std::string id = std::to_string(m->id);
  // The order matters: the id is removed under its old alignment before it is set again at its
  // square, so that it ends up in one set only.
  EXPECT_EQ((std::vector<std::string>{"remove " + id, "set " + id + " 3,1"}), level.log);
  EXPECT_EQ(1u, level.good.count(m->id));
  level.log.clear();
  m->set_align(ALIGN_EVIL, true);
  EXPECT_EQ((std::vector<std::string>{"remove " + id, "set " + id + " 3,1"}), level.log);
  // Turning evil takes the id out of the good set, while the square still names the monster.
  EXPECT_EQ(0u, level.good.count(m->id));
  EXPECT_EQ(m->id, level.get_sent_id_at(3, 1));
}

}  // namespace

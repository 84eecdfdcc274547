// Creature lookups, distances, spawning and the view through the script interface.
#include <gtest/gtest.h>

#include <string>

#include "scriptapi/script_api.h"
#include "tests/levels/smap_fixture.h"
#include "tests/script_runner.h"
#include "world/creatures/lookups.h"

namespace {

class LookupApi : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    ASSERT_EQ(1, drel_script_api_open(script.L));
    // Level 7 goes straight into the table without passing through files, so the spawns and
    // lookups below have a 20 by 20 map to work on.
    levels[7] = open_level(20, 20, 7);
  }
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }

  ScriptRunner script;
};

// The monster is kept in the script global m, without local, so that the later chunks can still
// use it. After the move to (9, 9), find_npc searches from (8, 8) and must return its id.
TEST_F(LookupApi, ScriptsSpawnFindAndMeasure) {
  EXPECT_EQ("", run("m = spawn_at(0x205, 4, 5, 7, true)"));
  Monster* m = get_monster_ptr(std::stoi(eval("m.id")));
  ASSERT_NE(nullptr, m);
  EXPECT_EQ("true", eval("get_sent_ptr_xyz(4, 5, 7).id == m.id"));
  EXPECT_EQ("nil", eval("spawn_near_id(0x205, 4321, true)"));
  EXPECT_EQ("", run("move_mob(m, 9, 9)"));
  EXPECT_EQ("9,9", eval("m.x, m.y"));
  EXPECT_EQ(std::to_string(m->id), eval("find_npc(8, 8, 7, 0, 101, 3)"));
  // Points (1, 1) and (3, 3) are 2 apart on both axes. They count as within range 2, so the gaps
  // are not added up to 4, but they are not adjacent.
  EXPECT_EQ("true,false", eval("within_range(1, 1, 7, 3, 3, 7, 2), is_adjacent_xy(1, 1, 3, 3, 7)"));
  EXPECT_EQ("-1,-1,", eval("find_player('Nobody'), get_owner_id(m.id), get_owner_name(m.id)"));
  EXPECT_EQ("2", eval("ceil_float(1.5)"));
  // The view's senders are there for scripts too (nobody is in the game to be told).
  EXPECT_EQ("", run("update_everyones_fov(m, -1, -1, -1) update_everyones_fov(7) update_everyones_fov(1, 1, 7) "
                    "update_fov(m.id) send_sent_update(m.id, false, -1) make_players_forget_mob_name(m.id)"));
}

TEST_F(LookupApi, SameParty) {
  // Slots 0 and 1 share party 3. Slot 2 holds -1, which means no party, so the case {2, 2} is
  // false although the numbers are equal.
  const int parties[] = {3, 3, -1, 4};
  for (int slot = 0; slot < 4; ++slot) {
    player_table[slot].in_use = true;
    player_table[slot].party = parties[slot];
  }
  player_table[4].in_use = false;
  player_table[4].party = 3;  // a free slot is in no party
  const struct {
    int a, b;
    bool expected;
  } cases[] = {{0, 1, true}, {1, 0, true}, {0, 0, true}, {2, 2, false}, {0, 3, false},
               {0, 4, false}, {0, 150, false}, {-1, 0, false}};
  for (const auto& c : cases) {
    const std::string call = "same_party(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")";
    // The C++ function and its script binding are checked on the same pair, so a mismatch shows
    // which of the two went wrong.
    EXPECT_EQ(c.expected, same_party(c.a, c.b)) << call;
    EXPECT_EQ(c.expected ? "true" : "false", eval(call)) << call;
  }
}

}  // namespace

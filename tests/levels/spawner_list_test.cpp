// A level's list of spawners: removing one by its square, and giving a quest to every
// monster spawner of one code.
#include <gtest/gtest.h>

#include <string>

#include "smap_fixture.h"
#include "world/levels/spawners.h"

namespace {

// Every test gets an empty level of 30 by 30 that is installed before its spawners are added. map_
// only borrows that level. The pointers add returns are kept across later adds, so the list must
// not move its elements as it grows.
class SpawnerList : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    map_ = &install(open_level(30, 30));
  }
  Spawners& list() { return map_->spawners; }
  Spawner* add(int type, int code, int x, int y) { return list().add(type, code, 5, map_->level, 3, 0, x, y, 2, 0, ""); }

  SMap* map_ = nullptr;
};

// The cases share one list and depend on their order: each starts from what the one before left.
// del answers 0 when it removed a spawner and 1 when the square had none. (4, 5) is (5, 4) with
// its coordinates swapped, so mixing up x and y would show.
TEST_F(SpawnerList, DeletingBySquare) {
  add(SPAWN_MONSTER, M_RAT, 4, 4);
  add(SPAWN_FAMILY, 2, 5, 4);
  add(SPAWN_ITEM, 3, 6, 4);
  const struct {
    const char* label;
    int x, y;
    int answer;
    size_t left;
  } cases[] = {
      {"the family spawner", 5, 4, 0, 2},
      {"the same square again", 5, 4, 1, 2},
      {"a square that never had one", 7, 4, 1, 2},
      {"the square beside one", 4, 5, 1, 2},
      {"the chest spawner", 6, 4, 0, 1},
      {"the monster spawner", 4, 4, 0, 0},
      {"an empty list", 4, 4, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.answer, list().del(c.x, c.y));
    EXPECT_EQ(nullptr, list().get_spawner(c.x, c.y));
    EXPECT_EQ(c.left, list().list.size());
  }
}

TEST_F(SpawnerList, ADeletedSpawnerLeavesTheSavedFeatureFile) {
  add(SPAWN_MONSTER, M_RAT, 4, 4);
  add(SPAWN_MONSTER, M_WOLF, 8, 9);
  ASSERT_EQ(0, list().del(4, 4));
  ASSERT_EQ(0, map_->save_features());
  const std::string text = slurp(map_->get_features_filename());
  EXPECT_EQ(std::string::npos, text.find("spawner 4 4 ")) << text;
  EXPECT_NE(std::string::npos, text.find("spawner 8 9 0 206 ")) << text;

  // A second level object reads the file back, so the result comes from the saved text and not
  // from the list in memory.
  auto again = open_level(30, 30);
  ASSERT_EQ(0, again->load_features());
  EXPECT_EQ(nullptr, again->spawners.get_spawner(4, 4));
  ASSERT_NE(nullptr, again->spawners.get_spawner(8, 9));
  EXPECT_EQ(1u, again->spawners.list.size());
}

TEST_F(SpawnerList, AQuestGoesToTheMonsterSpawnersOfTheCodeOnly) {
  Spawner* rats = add(SPAWN_MONSTER, M_RAT, 1, 1);
  Spawner* more_rats = add(SPAWN_MONSTER, M_RAT, 2, 1);
  Spawner* wolves = add(SPAWN_MONSTER, M_WOLF, 3, 1);
  Spawner* family = add(SPAWN_FAMILY, M_RAT, 4, 1);  // a family whose number is the code
  Spawner* chests = add(SPAWN_ITEM, M_RAT, 5, 1);
  // A quest of its own makes it visible if the assignment wrongly overwrites or clears a spawner
  // of another code.
  wolves->quest_id = 7;
  list().assign_quest_id_by_code(M_RAT, 0x2a);
  EXPECT_EQ(0x2a, rats->quest_id);
  EXPECT_EQ(0x2a, more_rats->quest_id);
  EXPECT_EQ(7, wolves->quest_id);
  EXPECT_EQ(0, family->quest_id);
  EXPECT_EQ(0, chests->quest_id);

  list().assign_quest_id_by_code(M_RAT, 0);  // and taken away again
  EXPECT_EQ(0, rats->quest_id);
  EXPECT_EQ(0, more_rats->quest_id);
  list().assign_quest_id_by_code(0x2ff, 5);  // a code nobody spawns: nothing changes
  // The value 5 is used nowhere else in this test, so finding it on a spawner would mean that an
  // unmatched code still changed something.
  for (const Spawner& s : list().list) EXPECT_NE(5, s.quest_id) << s.x;
}

}  // namespace

// Where an entering player starts, on levels of the bundled world put into the level table:
// a saved square is kept unless the player was away long in a dungeon, stands where he may
// no longer be or on a blocked square; otherwise the start, bind or reset level's bind
// point. And what a leaving player hands on: his instance, the server when it should stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "server/sessions/bans.h"
#include "server/sessions/leaving.h"
#include "server/sessions/placement.h"
#include "tests/server/session_fixture.h"

namespace {

constexpr int CONTINENT_LEVEL = 0, DUNGEON_LEVEL = 2;
constexpr int INSTANCE = 300;
constexpr int JAIL_X = 38, JAIL_Y = 24, TABLE = 0x10e;

class Placement : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    load_level(CONTINENT_LEVEL);
    load_level(DUNGEON_LEVEL);
  }

  // A free square of the level (no wall, no feature).
  static void free_square(const SMap& level, int& x, int& y) {
    for (y = 1; y < level.height - 1; ++y)
      for (x = 1; x < level.width - 1; ++x)
        if (level.notblocked(x, y, Mover::walker) && !level.features.at(x, y) && !level.is_wet(x, y)) return;
    FAIL() << "no free square on level " << level.level;
  }

  // A loaded character in slot 0, standing on a free square of the level.
  Player& saved_player(int level, int away_seconds) {
    player_ids.mark_used(0);
    Player& p = player_table[0];
    p.reset();
    p.name = "Anna";
    p.id = 0;
    p.map_level = static_cast<short>(level);
    if (SMap* map = get_loaded_map(level)) {
      int x = 0, y = 0;
      free_square(*map, x, y);
      p.mov_to(x, y);
    } else {
      p.mov_to(5, 5);
    }
    p.seconds_since_save = away_seconds;
    return p;
  }

  static bool at(const Player& p, int level, int x, int y) { return p.map_level == level && p.x == x && p.y == y; }
  static bool at_bind_point(const Player& p) { return at(p, TOWN, BIND_X, BIND_Y); }
};

TEST_F(Placement, AwayLongInADungeonStartsAtTheBindLevel) {
  struct Case {
    const char* name;
    int level;
    int away;
    const char* reset_time;  // the setting; null: as the world has it (600)
    std::function<void(SMap&, Player&)> change;
    bool reset;
  } cases[] = {
      {"Dungeon", DUNGEON_LEVEL, 601, nullptr, nullptr, true},
      {"NotLongEnough", DUNGEON_LEVEL, 600, nullptr, nullptr, false},
      {"DefaultWhenZero", DUNGEON_LEVEL, 601, "0", nullptr, true},
      {"OwnTime", DUNGEON_LEVEL, 100, "60", nullptr, true},
      {"SwitchedOff", DUNGEON_LEVEL, 100000, "-1", nullptr, false},
      {"Continent", CONTINENT_LEVEL, 100000, nullptr, nullptr, false},
      {"Town", TOWN, 100000, nullptr, nullptr, false},
      {"Arena", DUNGEON_LEVEL, 100000, nullptr, [](SMap& m, Player&) { m.arena = true; }, false},
      {"BindLevel", DUNGEON_LEVEL, 100000, nullptr, [](SMap& m, Player&) { m.bindable = true; }, false},
      {"NoPvp", DUNGEON_LEVEL, 100000, nullptr, [](SMap& m, Player&) { m.no_pvp = true; }, false},
      {"Werewolf", DUNGEON_LEVEL, 100000, nullptr,
       [](SMap&, Player& p) {
         p.set_health(HN_LYCANTHROPY, -1);
         p.set_health(HN_WEREWOLF_FORM, -1);
       },
       false},
      {"LycanthropeInHumanForm", DUNGEON_LEVEL, 100000, nullptr,
       [](SMap&, Player& p) { p.set_health(HN_LYCANTHROPY, -1); }, true},
  };
  for (const Case& c : cases) {
    SMap& level = *get_loaded_map(c.level);
    level.arena = level.bindable = level.no_pvp = false;
    if (c.reset_time)
      server_config.set("reset_player_time", c.reset_time);
    else
      server_config.set("reset_player_time", 600);
    Player& p = saved_player(c.level, c.away);
    if (c.change) c.change(level, p);
    const int x = p.x, y = p.y;
    ASSERT_TRUE(place_entering_player(0, false)) << c.name;
    if (c.reset)
      EXPECT_TRUE(at_bind_point(p)) << c.name << ": " << p.map_level << " " << p.x << " " << p.y;
    else
      EXPECT_TRUE(at(p, c.level, x, y)) << c.name << ": " << p.map_level << " " << p.x << " " << p.y;
  }
}

TEST_F(Placement, ABlockedSquareGivesAFreeOneNearbyUnlessJailed) {
  Player& p = saved_player(TOWN, 0);
  p.mov_to(2, 2);  // the temple's wall
  ASSERT_FALSE(get_loaded_map(TOWN)->notblocked(2, 2, Mover::walker));
  ASSERT_TRUE(place_entering_player(0, false));
  EXPECT_EQ(TOWN, p.map_level);
  EXPECT_LE(std::abs(p.x - 2), 3);
  EXPECT_LE(std::abs(p.y - 2), 3);
  EXPECT_TRUE(get_loaded_map(TOWN)->notblocked(p.x, p.y, Mover::walker)) << p.x << " " << p.y;

  // A prisoner keeps a blocked square of the jail's cell (server.cfg: "38,24,1"), as one
  // floating keeps his; saved outside the cell he enters on the jail's square.
  get_loaded_map(TOWN)->pile_item(JAIL_X, JAIL_Y, 1, Item(TABLE), false, -1, "");
  ASSERT_FALSE(get_loaded_map(TOWN)->notblocked(JAIL_X, JAIL_Y, Mover::walker));
  const struct {
    int status;
    int x, y;            // saved
    int kept_x, kept_y;  // where he enters
  } cases[] = {{HN_JAILED, JAIL_X, JAIL_Y, JAIL_X, JAIL_Y}, {HN_FLOATING, 2, 2, 2, 2}, {HN_JAILED, 2, 2, JAIL_X, JAIL_Y}};
  for (const auto& c : cases) {
    Player& held = saved_player(TOWN, 0);
    held.mov_to(c.x, c.y);
    held.set_health(c.status, 100);
    ASSERT_TRUE(place_entering_player(0, false));
    EXPECT_TRUE(at(held, TOWN, c.kept_x, c.kept_y)) << c.status << " " << c.x << "," << c.y;
  }
}

TEST_F(Placement, LevelsThatAreGoneOrNotHis) {
  levels.resize(INSTANCE + 1);
  num_levels = INSTANCE + 1;
  struct Case {
    const char* name;
    int level;
    const char* owner;  // of the loaded instance; null: no instance loaded
    bool owner_in_party;
    bool reset;  // to the bind level; false: kept
  } cases[] = {
      {"NegativeLevel", -1, nullptr, false, true},
      {"BeyondTheTable", INSTANCE + 5, nullptr, false, true},
      {"InstanceGone", INSTANCE, nullptr, false, true},
      {"HisInstance", INSTANCE, "Anna", false, false},
      {"StrangersInstance", INSTANCE, "Bert", false, true},
      {"PartyMembersInstance", INSTANCE, "Bert", true, false},
  };
  for (const Case& c : cases) {
    levels[INSTANCE].reset();
    if (c.owner) {
      auto copy = std::make_unique<SMap>();
      ASSERT_EQ(0, copy->load(DUNGEON_LEVEL));
      copy->level = INSTANCE;
      copy->instance = true;
      copy->map_owner = c.owner;
      levels[INSTANCE] = std::move(copy);
    }
    player_table[1].reset();
    if (c.owner_in_party) {
      player_table[1].name = "Bert";
      player_table[1].in_use = true;
      player_table[1].party = 12;
    }
    Player& p = saved_player(c.level, 0);
    p.party = 12;
    if (!get_loaded_map(c.level)) p.mov_to(5, 5);
    ASSERT_TRUE(place_entering_player(0, false)) << c.name;
    if (c.reset)
      EXPECT_TRUE(at_bind_point(p)) << c.name << ": " << p.map_level << " " << p.x << " " << p.y;
    else
      EXPECT_EQ(c.level, p.map_level) << c.name;
  }
  player_table[1].reset();
}

TEST_F(Placement, ASavedLevelThatWillNotLoadSendsToTheResetLevel) {
  Player& p = saved_player(99, 0);  // a level number the world has no level for
  server_config.set("reset_level", CONTINENT_LEVEL);
  ASSERT_TRUE(place_entering_player(0, false));
  // The Riverlands have no bind point: their start position, in front of the town's gate.
  int x = -1, y = -1;
  ASSERT_EQ(0, get_loaded_map(CONTINENT_LEVEL)->find_start_position(x, y, -1, 0));
  EXPECT_TRUE(at(p, CONTINENT_LEVEL, x, y)) << p.map_level << " " << p.x << " " << p.y;
}

// Without a bind point or a start position the start level's search falls back on a square
// of its south (the middle of its last row but one), here the cave's wall: the nearest
// square a walker stands on is given, never the level's corner, which is wall too.
TEST_F(Placement, StartLevelBindPointThenStartPositionThenTheNearestFloor) {
  auto bare = std::make_unique<SMap>();
  ASSERT_EQ(0, bare->load(DUNGEON_LEVEL));
  bare->level = 5;
  levels[5] = std::move(bare);
  SMap& level = *levels[5];
  for (int y = 0; y < level.height; ++y)
    for (int x = 0; x < level.width; ++x) level.del_feat(x, y);
  server_config.set("start_level", 5);
  // The square a new character is given.
  auto new_character = [&] {
    player_ids.mark_used(0);
    player_table[0].reset();
    EXPECT_TRUE(place_entering_player(0, true));
    return std::make_pair(static_cast<int>(player_table[0].x), static_cast<int>(player_table[0].y));
  };
  const int fallback_x = level.width / 2, fallback_y = level.height - 2;
  ASSERT_FALSE(level.notblocked(fallback_x, fallback_y, Mover::walker));
  ASSERT_FALSE(level.notblocked(0, 0, Mover::walker));
  const auto [x, y] = new_character();
  EXPECT_TRUE(level.notblocked(x, y, Mover::walker)) << x << "," << y;
  EXPECT_LE(std::abs(x - fallback_x), 1) << x << "," << y;
  EXPECT_LE(std::abs(y - fallback_y), 1) << x << "," << y;
  ASSERT_EQ(0, level.add_feat(4, 3, FEATURE_START_POSITION, 0, 0, 0, Item(), ""));
  EXPECT_EQ(std::make_pair(4, 3), new_character());
  ASSERT_EQ(0, level.add_feat(6, 2, FEATURE_BIND, 0, 0, 0, Item(), ""));
  EXPECT_EQ(std::make_pair(6, 2), new_character());
  EXPECT_EQ(5, player_table[0].map_level);

  // A start the new_player script chose is kept.
  player_table[0].reset();
  player_table[0].map_level = TOWN;
  player_table[0].mov_to(9, 1);
  ASSERT_TRUE(place_entering_player(0, true));
  EXPECT_TRUE(at(player_table[0], TOWN, 9, 1));
}

class Leavers : public SessionTest {};

TEST_F(Leavers, AnInstancePassesToAPartyMemberStillOnLine) {
  levels.resize(INSTANCE + 1);
  num_levels = INSTANCE + 1;
  auto instance = std::make_unique<SMap>();
  ASSERT_EQ(0, instance->load(TOWN));
  instance->level = INSTANCE;
  instance->instance = true;
  instance->map_owner = "Anna";
  levels[INSTANCE] = std::move(instance);
  TestClient anna, bert, cara;
  enter(anna, new_warrior("Anna"));
  enter(bert, new_warrior("Bert", "tester2", "tester2-pw"));
  player_table[0].party = 12;
  player_table[1].party = 12;
  say(anna, "q", [] { return player_ids.is_free(0); });
  EXPECT_EQ("Bert", levels[INSTANCE]->map_owner);

  // A flag-game team hands nothing on.
  enter(cara, new_warrior("Cara", "tester3", "tester3-pw"));
  levels[INSTANCE]->map_owner = "Cara";
  player_table[0].party = 2;
  player_table[1].party = 2;
  say(cara, "q", [] { return player_ids.is_free(0); });
  EXPECT_EQ("Cara", levels[INSTANCE]->map_owner);
}

TEST_F(Leavers, TheLastPlayerStopsAServerToldToStopWhenEmpty) {
  TestClient anna, bert;
  enter(anna, new_warrior("Anna"));
  enter(bert, new_warrior("Bert", "tester2", "tester2-pw"));
  shutdown_when_empty = true;
  following_dm = 1;
  say(anna, "q", [] { return player_ids.is_free(0); });
  EXPECT_EQ(0, quit_flag);
  EXPECT_EQ(1, following_dm);
  say(bert, "q", [] { return player_ids.is_free(1); });
  EXPECT_EQ(1, quit_flag);
  EXPECT_EQ(-1, following_dm);
}

TEST_F(Leavers, BanningAPlayerInTheGame) {
  server_config.set("ban_file_path", "sdat/");
  const std::string bans_before = slurp("sdat/banned.txt");
  TestClient anna, bert;
  enter(anna, new_warrior("Anna"));
  const int bert_slot = enter(bert, new_warrior("Bert", "tester2", "tester2-pw"));
  std::string line;
  while (bert.receive(line, 200)) {
  }
  ban_player(0, "Stafford", "spamming");
  EXPECT_TRUE(player_ids.is_free(0));
  EXPECT_TRUE(std::filesystem::exists(player_file("Anna"))) << "saved on the way out";
  const std::string added = slurp("sdat/banned.txt").substr(bans_before.size());
  EXPECT_EQ(0u, added.find("\ttester1\t1A2B3C4D\t")) << "no loopback address: " << added;
  EXPECT_NE(std::string::npos, added.find("\tspamming\n")) << added;
  EXPECT_TRUE(log().find("Anna has been banned by Stafford!") != std::string::npos);
  bool told = false;
  while (bert.receive(line, 300)) told = told || line == "M \x13" "Anna has been banned by Stafford!";
  EXPECT_TRUE(told);

  // The autobanner's bans are not announced; a slot not in the game is not banned.
  player_table[bert_slot].offences = 5;
  loop_->pass();
  EXPECT_TRUE(player_ids.is_free(bert_slot));
  EXPECT_TRUE(log().find("Bert has been banned by THE AUTOBANNER!") != std::string::npos);
  TestClient connected;
  const int slot = connect(connected);
  const std::string bans = slurp("sdat/banned.txt");
  ban_player(slot, "Stafford", "nothing");
  EXPECT_TRUE(player_ids.is_used(slot));
  EXPECT_EQ(bans, slurp("sdat/banned.txt"));
}

}  // namespace

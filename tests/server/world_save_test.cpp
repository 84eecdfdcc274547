// The world save, the who-is-online file and the count of players online.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/data/crops.h"
#include "platform/directory.h"
#include "platform/state_store.h"
#include "server/whos_online.h"
#include "server/world_save.h"
#include "services/players_online.h"
#include "tests/server/server_clock_fixture.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

namespace {

int count_in(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class WorldSave : public ServerClock {
 protected:
  Player& in_game(int slot, const std::string& name) {
    Player& p = player_table[slot];
    p.reset();
    p.in_use = true;
    p.name = name;
    return p;
  }
};

TEST_F(WorldSave, SavesPlayersVarsCropsAndTheItemsOfChangedLevelsThatAreNotRandom) {
  in_game(0, "Alice");
  in_game(2, "Bob");
  player_table[3].name = "Gone";  // not in the game
  levels.add(2);
  levels.add(3).map.is_random = true;
  levels.add(4).changed = false;
  vars.set("counter", 7);
  EXPECT_EQ(0, save_world());
  EXPECT_TRUE(platform::file_exists("splayers/Alice.plr"));
  EXPECT_TRUE(platform::file_exists("splayers/Bob.plr"));
  EXPECT_FALSE(platform::file_exists("splayers/Gone.plr"));
  EXPECT_NE(std::string::npos, slurp("etc/vars.txt").find("counter=7"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
  EXPECT_EQ(1, levels.levels.at(2).item_saves);
  EXPECT_EQ(0, levels.levels.at(3).item_saves) << "a random level is made anew";
  EXPECT_EQ(0, levels.levels.at(4).item_saves) << "its piles did not change";
  server_config.set("single_player", 1);
  save_world();
  EXPECT_EQ(1, levels.levels.at(3).item_saves) << "a single player keeps his random levels";
  EXPECT_EQ(1, levels.levels.at(2).item_saves) << "unchanged since";
}

// A save point lists the owned merchants, one the enumeration does not hold yet too, and
// leaves the enumeration as it is: rebuilding it at every leave cost the loop the whole
// creature list.
TEST_F(WorldSave, OwnedMerchantsAreListedWithoutRebuildingTheEnumeration) {
  auto stall = std::make_unique<Monster>();
  stall->id = 20000;
  stall->code = 0x205;
  stall->typ = MON_MERCHANT;
  stall->owner_name = "Alice";
  stall->name = "Corner Stall";
  monsters.table.push_front(stall->id, stall.get());
  const MonsterList listed = monsters.enum_array;
  EXPECT_EQ(0, save_world());
  monsters.table.erase(stall->id);
  EXPECT_NE(std::string::npos, slurp("etc/plyrmerchs.txt").find("name=Corner_Stall")) << slurp("etc/plyrmerchs.txt");
  EXPECT_EQ(listed, monsters.enum_array);
}

// The store of waiting files is open, as in the server.
class SavePoints : public WorldSave {
 protected:
  void SetUp() override {
    WorldSave::SetUp();
    platform::open_state_store();
  }
  void TearDown() override {
    finish_world_save();
    platform::close_state_store();
    WorldSave::TearDown();
  }
};

// The minute's save gathers at once and is written behind the loop; a player saved
// meanwhile (leaving the game, say) waits for the next save point with his newer file,
// and whoever reads his file meanwhile reads the newer one.
TEST_F(SavePoints, TheMinutesSaveIsWrittenBehindTheLoopAndAPlayersNewerFileWaitsForTheNext) {
  Player& alice = in_game(0, "Alice");
  alice.lvl = 3;
  in_game(2, "Bob");
  levels.add(2);
  vars.set("counter", 9);
  start_world_save();
  EXPECT_EQ(1, levels.levels.at(2).item_saves) << "the level's items are taken with the rest";
  alice.lvl = 4;
  ASSERT_EQ(0, plr::save(alice, &player_inventories[0], "splayers"));
  finish_world_save();
  EXPECT_NE(std::string::npos, slurp("splayers/Alice.plr").find("\nLVL=3\n")) << "the minute's content";
  EXPECT_NE(std::string::npos, platform::read_state_file("splayers/Alice.plr").value_or("").find("\nLVL=4\n"));
  EXPECT_TRUE(platform::file_exists("splayers/Bob.plr"));
  EXPECT_NE(std::string::npos, slurp("etc/vars.txt").find("counter=9"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
  run_saves();  // the next pass
  finish_world_save();
  EXPECT_NE(std::string::npos, slurp("splayers/Alice.plr").find("\nLVL=4\n"));
  EXPECT_FALSE(platform::state_files_waiting());
}

// A due save point that would make the item rows of a level loaded in play waits, pass by
// pass, until they are made ahead; a level it would not hand over holds nothing up, and a
// stream of loads holds it up only so many passes.
TEST_F(SavePoints, ASavePointWaitsForTheItemRowsOfALevelItWouldHandOver) {
  struct Case {
    const char* label;
    bool changed, random;
    int passes_pending;  // passes until its rows are made
    int saved_after;     // passes after the one where the save fell due
  };
  const Case cases[] = {
      {"its rows are made in two more passes", true, false, 2, 2},
      {"unchanged, it is not handed over", false, false, 1000, 0},
      {"random, it is not handed over", true, true, 1000, 0},
      {"its rows never come", true, false, 1000000, SAVE_POINT_ROW_WAITS},
  };
  for (const Case& c : cases) {
    levels.levels.clear();
    FakeLevels::Level& level = levels.add(2);
    level.changed = c.changed;
    level.map.is_random = c.random;
    level.rows_pending = true;
    in_game(0, "Alice").lvl = 5;
    start_world_save();
    int passes = 0;
    for (; passes < c.passes_pending && passes < SAVE_POINT_ROW_WAITS + 5; ++passes) {
      finish_world_save();
      if (!platform::state_file_in_store("splayers/Alice.plr") && platform::file_exists("splayers/Alice.plr")) break;
      run_saves();
    }
    level.rows_pending = false;
    run_saves();
    finish_world_save();
    EXPECT_EQ(c.saved_after, passes) << c.label;
    EXPECT_EQ(c.changed && !c.random ? 1 : 0, level.item_saves) << c.label;
    EXPECT_NE(std::string::npos, slurp("splayers/Alice.plr").find("\nLVL=5\n")) << c.label;
    std::remove("splayers/Alice.plr");
  }
}

// A save point that cannot be written in full writes nothing: the files wait, the log
// says why once, and the next save point writes them all once it can.
TEST_F(SavePoints, ASavePointThatCannotBeWrittenInFullWritesNothingAndIsTriedAgain) {
  in_game(0, "Alice");
  vars.set_file_name("no such folder/vars.txt");
  EXPECT_EQ(1, save_world());
  EXPECT_EQ(1, save_world());
  EXPECT_EQ(1, count_in(slurp(log_file_name), "cannot save: temporary of no such folder/vars.txt failed"))
      << slurp(log_file_name);
  EXPECT_FALSE(platform::file_exists("splayers/Alice.plr"));
  EXPECT_FALSE(platform::file_exists("etc/crops.txt"));
  EXPECT_TRUE(platform::state_file_exists("splayers/Alice.plr")) << "it waits";

  platform::make_directories("no such folder");
  EXPECT_EQ(0, save_world());
  EXPECT_TRUE(platform::file_exists("splayers/Alice.plr"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
  EXPECT_TRUE(platform::file_exists("no such folder/vars.txt"));
  EXPECT_NE(std::string::npos, slurp(log_file_name).find("the game saves again, after 2 failed attempts"));
}

TEST_F(WorldSave, WhosOnlineLines) {
  struct Case {
    bool levels_shown;
    int idle_seconds;
    const char* expected;
  } cases[] = {
      {false, 0, "Alice\n"},
      {false, 300, "Alice (afk)\n"},
      {true, 0, "Alice (12)\n"},
      {true, 299, "Alice (12)\n"},
      {true, 300, "Alice (12, afk)\n"},
  };
  Player& p = in_game(0, "Alice");
  p.lvl = 12;
  for (const Case& c : cases) {
    PLAYER_LEVELS = c.levels_shown;
    p.move_timer = c.idle_seconds;
    EXPECT_EQ(c.expected, whos_online_line(p));
  }
}

TEST_F(WorldSave, WhosOnlineListsThePlayersInTheGameButHiddenStaff) {
  PLAYER_LEVELS = false;
  in_game(3, "Carol");
  in_game(1, "Bob");
  Player& dm = in_game(0, "Dee");
  dm.dm = dm.dm_invisible = true;
  player_table[2].name = "Gone";
  write_whos_online();
  EXPECT_EQ("Bob\nCarol\n", slurp("etc/whosonline.txt"));
  EXPECT_EQ(2, count_players_online(false));
  EXPECT_EQ(3, count_players_online(true));
  empty_whos_online();
  EXPECT_TRUE(platform::file_exists("etc/whosonline.txt"));
  EXPECT_EQ("", slurp("etc/whosonline.txt"));

  // The minute's list goes through the save's thread: a direct write after it (the
  // shutdown's empty list) waits for it and stands.
  write_behind(write_whos_online);
  finish_world_save();
  EXPECT_EQ("Bob\nCarol\n", slurp("etc/whosonline.txt"));
  write_behind(write_whos_online);
  empty_whos_online();
  EXPECT_EQ("", slurp("etc/whosonline.txt"));
}

}  // namespace

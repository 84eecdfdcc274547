// The world save, the who-is-online file and the count of players online.
#include <gtest/gtest.h>

#include <string>

#include "common/data/crops.h"
#include "platform/directory.h"
#include "server/whos_online.h"
#include "server/world_save.h"
#include "services/players_online.h"
#include "tests/server/server_clock_fixture.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

namespace {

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

TEST_F(WorldSave, SavesPlayersVarsCropsAndTheItemsOfLevelsThatAreNotRandom) {
  in_game(0, "Alice");
  in_game(2, "Bob");
  player_table[3].name = "Gone";  // not in the game
  levels.add(2);
  levels.add(3).map.is_random = true;
  vars.set("counter", 7);
  EXPECT_EQ(0, save_world());
  EXPECT_TRUE(platform::file_exists("splayers/Alice.plr"));
  EXPECT_TRUE(platform::file_exists("splayers/Bob.plr"));
  EXPECT_FALSE(platform::file_exists("splayers/Gone.plr"));
  EXPECT_NE(std::string::npos, slurp("etc/vars.txt").find("counter=7"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
  EXPECT_EQ(1, levels.levels.at(2).item_saves);
  EXPECT_EQ(0, levels.levels.at(3).item_saves) << "a random level is made anew";
  server_config.set("single_player", 1);
  save_world();
  EXPECT_EQ(1, levels.levels.at(3).item_saves) << "a single player keeps his random levels";
}

// The minute's save puts its files together at once and has them written behind the
// loop; a player saved meanwhile (leaving the game, say) keeps the newer file.
TEST_F(WorldSave, TheMinutesSaveIsWrittenBehindTheLoopAndNeverOverAPlayersNewerFile) {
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
  EXPECT_NE(std::string::npos, slurp("splayers/Alice.plr").find("\nLVL=4\n"));
  EXPECT_TRUE(platform::file_exists("splayers/Bob.plr"));
  EXPECT_NE(std::string::npos, slurp("etc/vars.txt").find("counter=9"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
}

TEST_F(WorldSave, WhatTheMinutesSaveCannotWriteIsLoggedAndTheRestIsWritten) {
  in_game(0, "Alice");
  vars.set_file_name("no such folder/vars.txt");
  start_world_save();
  finish_world_save();
  EXPECT_NE(std::string::npos, slurp(log_file_name).find("world save: cannot write no such folder/vars.txt"));
  EXPECT_TRUE(platform::file_exists("splayers/Alice.plr"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
}

TEST_F(WorldSave, AVariablesFileThatCannotBeWrittenStopsNothing) {
  in_game(0, "Alice");
  vars.set_file_name("no such folder/vars.txt");
  EXPECT_EQ(0, save_world());
  EXPECT_NE(std::string::npos, slurp(log_file_name).find("config: cannot save no such folder/vars.txt"));
  EXPECT_TRUE(platform::file_exists("splayers/Alice.plr"));
  EXPECT_TRUE(platform::file_exists("etc/crops.txt"));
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

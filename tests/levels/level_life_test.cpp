// The level table's life cycle: loading a level with everything that lives on it, the
// random levels it builds when a level has no file, unloading, instances, and the levels
// players are sent back to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/program.h"
#include "level_life_fixture.h"
#include "platform/batch_commit.h"
#include "platform/random.h"
#include "platform/state_store.h"

namespace {

using Strings = std::vector<std::string>;

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class LevelLife : public LevelLifeTest {};

TEST_F(LevelLife, LoadMapRefusesWhatItCannotLoad) {
  write_level(5);
  ASSERT_EQ(0, load_map(5, false, -1));
  EXPECT_EQ(1, load_map(5, false, -1)) << "already loaded";
  EXPECT_EQ(1, load_map(-1, false, -1));
  EXPECT_EQ(1, load_map(300, true, -1)) << "instances come only from create_instance_map";
  EXPECT_EQ(1, load_map(NUM_STATIC_LEVELS + 50, true, -1));
  EXPECT_EQ(2, load_map(6, true, -1)) << "no file and no random level table";
  EXPECT_EQ(nullptr, get_loaded_map(6));
  EXPECT_EQ(1, loaded_level_count);
}

TEST_F(LevelLife, LoadMapReadsTheLevelWithItsFeaturesAndItems) {
  write_level(5, {"......", "......", "......"}, [](SMap& m) {
    m.add_feat(2, 1, SIGN, 0, 0, 0, Item(0), "hello");
    m.spawners.add(SPAWN_MONSTER, M_RAT, 4, 5, 2, 0, 3, 2, 1, 0, "");
    m.pile_item(4, 1, 2, Item(I_BREAD), false, -1, "");
    m.add_item(1, 2, 1, Item(I_TABLE), false, -1, "");
    m.set_as_furniture(1, 2);
  });
  server_config.set("maps_with_ore", "3, 5,x");
  ASSERT_EQ(0, load_map(5, false, -1));
  SMap* map = get_loaded_map(5);
  ASSERT_NE(nullptr, map);
  EXPECT_EQ(6, map->width);
  EXPECT_EQ("hello", map->get_feat_text(2, 1));
  ASSERT_NE(nullptr, map->spawners.get_spawner(3, 2));
  EXPECT_EQ(2, map->get_item_qty(4, 1));
  EXPECT_TRUE(map->is_furniture(1, 2)) << "the level file's furniture is put on its pile";
  EXPECT_TRUE(map->ore_spawners);
  EXPECT_FALSE(map->never_unload);
  EXPECT_EQ(1, loaded_level_count);

  // A continent stays once loaded; a level not in the ore list grows none.
  write_level(0, 6, 6, CONTINENT);
  ASSERT_EQ(0, load_map(0, false, -1));
  EXPECT_TRUE(get_loaded_map(0)->never_unload);
  EXPECT_FALSE(get_loaded_map(0)->ore_spawners);
}

TEST_F(LevelLife, WhatAFullLoadRunsAndInWhatOrder) {
  write_level(5);
  in_game(0, 9);
  in_game(2, 9);
  in_game(3, 9);
  load_hook_result = 0;
  ASSERT_EQ(0, load_map(5, true, 2));
  EXPECT_EQ((Strings{"basic_npcs 5", "quest_npcs 5", "merchants 5", "load_pet 0 5", "load_pet 3 5",
                     "quest_items 5 -1", "load_map_hook 5 1", "spawners 5 []", "spawners 5 []", "spawners 5 []",
                     "spawners 5 []", "spawners 5 []", "spawners 5 []"}),
            take_calls());
  EXPECT_TRUE(get_loaded_map(5)->lua_edited_this_map) << "the load hook ran";

  write_level(6);
  load_hook_result = 1;
  ASSERT_EQ(0, load_map(6, false, -1));
  EXPECT_EQ((Strings{"quest_items 6 -1", "load_map_hook 6 0"}), take_calls());
  EXPECT_FALSE(get_loaded_map(6)->lua_edited_this_map);

  // Without a script host the hook counts as failed.
  level_scripts = LevelScriptCallers();
  write_level(7);
  ASSERT_EQ(0, load_map(7, false, -1));
  EXPECT_FALSE(get_loaded_map(7)->lua_edited_this_map);
}

TEST_F(LevelLife, AScriptThatUnloadsTheLevelWhileItLoadsLeavesTheTableSound) {
  write_level(5);
  level_scripts.load_map = [](int n, bool) { return unload_map(n, true); };
  EXPECT_EQ(0, load_map(5, true, -1));
  EXPECT_EQ(nullptr, get_loaded_map(5));
  EXPECT_EQ(0, loaded_level_count);
}

TEST_F(LevelLife, AFullLoadPutsTheLevelsMonstersBack) {
  write_level(5);
  Monster* back = make(M_RAT, 1, 1, 5);
  Monster* dead = make(M_RAT, 2, 2, 5);
  dead->hp = 0;
  Monster* sleeping = make(M_RAT, 3, 3, 5);
  sleeping->merch_sleeping = true;
  Monster* crowded = make(M_WOLF, 1, 1, 5);  // the cell of the first
  Monster* elsewhere = make(M_RAT, 4, 4, 6);
  ASSERT_EQ(0, load_map(5, true, -1));
  SMap* map = get_loaded_map(5);
  EXPECT_EQ(back->id, map->get_sent_id_at(1, 1));
  EXPECT_EQ(-1, map->get_sent_id_at(2, 2));
  EXPECT_EQ(-1, map->get_sent_id_at(3, 3));
  EXPECT_EQ(-1, map->get_sent_id_at(4, 4));
  (void)crowded;
  (void)elsewhere;
}

TEST_F(LevelLife, InSinglePlayerOnlyThePlayersOwnMonstersComeBack) {
  write_level(5);
  server_config.set("single_player", 1);
  player_table[0].name = "Ann";
  Monster* ours = make(M_RAT, 1, 1, 5);
  ours->owner_name = "Ann";
  make(M_RAT, 2, 2, 5);
  ASSERT_EQ(0, load_map(5, true, -1));
  EXPECT_EQ(ours->id, get_loaded_map(5)->get_sent_id_at(1, 1));
  EXPECT_EQ(-1, get_loaded_map(5)->get_sent_id_at(2, 2));
}

TEST_F(LevelLife, GetMapPtrLoadsOnDemand) {
  write_level(5);
  SMap* map = get_map_ptr(5);
  ASSERT_NE(nullptr, map);
  EXPECT_EQ(map, get_map_ptr(5));
  EXPECT_EQ(nullptr, get_map_ptr(6));
  EXPECT_EQ(nullptr, get_map_ptr(-1));
  EXPECT_EQ(nullptr, get_map_ptr(num_levels));
  levels.resize(301);
  num_levels = 301;
  EXPECT_EQ(nullptr, get_map_ptr(300)) << "an instance that is not loaded is gone";
}

TEST_F(LevelLife, StartUpLoadsLevelZeroOnly) {
  write_level(0, 6, 6, CONTINENT);
  write_level(5);
  levels[5] = open_level(3, 3, 5);  // whatever the table held is dropped
  loaded_level_count = 1;
  EXPECT_EQ(1, load_maps());
  ASSERT_NE(nullptr, get_loaded_map(0));
  EXPECT_EQ(nullptr, get_loaded_map(5));
  EXPECT_EQ((Strings{"quest_items 0 -1", "load_map_hook 0 0"}), take_calls()) << "not a full load";
  EXPECT_NE(std::string::npos, log_text().find("loading maps"));
}

// ---- unloading

TEST_F(LevelLife, UnloadMapRefusals) {
  write_level(5, {".....", "....."}, [](SMap&) {});
  EXPECT_EQ(1, unload_map(5, false));
  EXPECT_EQ(1, unload_map(-1, true));
  EXPECT_EQ(1, unload_map(num_levels, true));
  ASSERT_EQ(0, load_map(5, false, -1));
  SMap* map = get_loaded_map(5);

  Player& p = in_game(1, 5);
  EXPECT_EQ(2, unload_map(5, true));
  p.in_use = false;

  // An owned item younger than the decay time keeps the level, unless forced.
  server_config.set("decay_time", 30);
  game_time = 100;
  map->pile_item(2, 1, 1, Item(I_SWORD), false, 80, "Ann");
  EXPECT_EQ(5, unload_map(5, false));
  game_time = 110;
  EXPECT_EQ(0, unload_map(5, false)) << "thirty minutes have passed";
  ASSERT_EQ(0, load_map(5, false, -1));
  map = get_loaded_map(5);
  // With no decay an owned item keeps nothing, even one stamped in the future.
  server_config.set("decay_time", 0);
  map->pile_item(2, 1, 1, Item(I_SWORD), false, 500, "Ann");
  map->pile_item(3, 1, 1, Item(I_SWORD), false, 100, "Bob");
  EXPECT_EQ(0, unload_map(5, false));
  ASSERT_EQ(0, load_map(5, false, -1));
  server_config.set("decay_time", 30);
  get_loaded_map(5)->pile_item(2, 1, 1, Item(I_SWORD), false, 100, "Ann");
  EXPECT_EQ(0, unload_map(5, true));
}

TEST_F(LevelLife, AQuestTargetKeepsTheLevelButPetsMetBeforeItAreSaved) {
  write_level(5);
  ASSERT_EQ(0, load_map(5, false, -1));
  Monster* pet = place(*get_loaded_map(5), M_WOLF, 1, 1);
  pet->pet = true;
  pet->owner_id = 3;
  Monster* target = place(*get_loaded_map(5), M_RAT, 2, 2);
  target->quest_target = true;
  target->quest_player_name = "Ann";
  Monster* plain = place(*get_loaded_map(5), M_RAT, 3, 3);
  take_calls();
  EXPECT_EQ(4, unload_map(5, true));
  EXPECT_EQ((Strings{"unload_pet 3"}), take_calls());
  EXPECT_NE(nullptr, monsters.get_by_id(plain->id)) << "nothing was removed";
  // A target of no player's quest keeps nothing.
  target->quest_player_name.clear();
  EXPECT_EQ(0, unload_map(5, true));
}

TEST_F(LevelLife, UnloadingRemovesTheMonstersAndSavesTheItems) {
  write_level(5);
  ASSERT_EQ(0, load_map(5, false, -1));
  SMap* map = get_loaded_map(5);
  Monster* rat = place(*map, M_RAT, 1, 1);
  Monster* merchant = place(*map, M_WATCH, 2, 2);
  merchant->typ = MON_MERCHANT;
  merchant->owner_name = "Ann";  // a player's merchant
  Monster* shop = place(*map, M_WATCH, 3, 3);
  shop->typ = MON_MERCHANT;
  const int rat_id = rat->id, shop_id = shop->id, merchant_id = merchant->id;
  map->pile_item(4, 4, 3, Item(I_BREAD), false, -1, "");
  take_calls();
  ASSERT_EQ(0, unload_map(5, false));
  EXPECT_EQ((Strings{"remove_mob " + std::to_string(rat_id), "remove_mob " + std::to_string(shop_id)}), take_calls());
  EXPECT_EQ(nullptr, get_loaded_map(5));
  EXPECT_EQ(0, loaded_level_count);
  EXPECT_EQ("ITEM 00000101 3 4 4 \n", slurp("smaps/lvl005.itm"));
  // The player's merchant waits in the registry and stands there again after a full load.
  ASSERT_NE(nullptr, monsters.get_by_id(merchant_id));
  ASSERT_EQ(0, load_map(5, true, -1));
  EXPECT_EQ(merchant_id, get_loaded_map(5)->get_sent_id_at(2, 2));
}

TEST_F(LevelLife, UnloadingClosesThePlayersPortalsAtTheirOtherEnds) {
  write_level(5);
  write_level(6);
  ASSERT_EQ(0, load_map(5, false, -1));
  ASSERT_EQ(0, load_map(6, false, -1));
  SMap* here = get_loaded_map(5);
  SMap* there = get_loaded_map(6);
  here->add_feat(1, 1, TRIG_PORTAL, 6, 3, 3, Item(2), "");
  there->add_feat(3, 3, TRIG_PORTAL, 5, 1, 1, Item(2), "1");
  here->add_feat(2, 2, TRIG_PORTAL, 6, 4, 4, Item(1), "");
  there->add_feat(4, 4, TRIG_PORTAL, 5, 2, 2, Item(3), "1");  // another player's
  here->add_feat(5, 5, TRIG_PORTAL, 6, 5, 5, Item(0x548), "");  // the level's own
  there->add_feat(5, 5, TRIG_PORTAL, 5, 5, 5, Item(0x548), "");
  here->portal_count = 2;
  there->portal_count = 2;
  take_calls();
  ASSERT_EQ(0, unload_map(5, true));
  EXPECT_EQ((Strings{"event 6 -1 3,3 21 0 -1,-1", "views 6"}), take_calls());
  EXPECT_EQ(FEATURE_NONE, there->get_feat_typ(3, 3));
  EXPECT_EQ(TRIG_PORTAL, there->get_feat_typ(4, 4));
  EXPECT_EQ(TRIG_PORTAL, there->get_feat_typ(5, 5));
  EXPECT_EQ(1, there->portal_count);
}

// ---- random levels through the table

TEST_F(LevelLife, ALevelListedOnlyInTheRandomTableIsGeneratedAndKept) {
  std::filesystem::create_directories("sdat");
  spit("sdat/random.txt", "lvl=40 p=4 x=41 t=1 m=9 ts=46,35 l=46 c=205 q=0 n=Old_Mine\n");
  platform::seed_random(5);
  ASSERT_EQ(0, load_map(40, true, -1));
  SMap* map = get_loaded_map(40);
  ASSERT_NE(nullptr, map);
  EXPECT_EQ(1, loaded_level_count);
  EXPECT_EQ("mine", map->get_feat_text(0, 0));
  int x = 0, y = 0;
  ASSERT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 4, x, y)) << "the up stairs lead to p";
  ASSERT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 41, x, y)) << "the down stairs lead to x";
  for (const char* file : {"smaps/rlvl040.map", "smaps/rlvl040.fea", "smaps/rlvl040.itm"})
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  const std::string generated = slurp("smaps/rlvl040.map");

  // While the saved file lies there, a full load reads it back instead of generating.
  ASSERT_EQ(0, unload_map(40, true));
  platform::seed_random(6);
  ASSERT_EQ(0, load_map(40, true, -1));
  EXPECT_EQ(generated, get_loaded_map(40)->level_file_bytes());
  ASSERT_EQ(0, unload_map(40, true));

  // Deleting the saved random levels of unloaded numbers makes them anew.
  write_level(2);
  ASSERT_EQ(0, load_map(2, false, -1));
  std::filesystem::copy_file("smaps/rlvl040.map", "smaps/rlvl002.map");
  delete_unused_random_maps();
  EXPECT_FALSE(std::filesystem::exists("smaps/rlvl040.map"));
  EXPECT_TRUE(std::filesystem::exists("smaps/rlvl002.map")) << "level 2 is loaded";
  ASSERT_EQ(0, load_map(40, true, -1));
  EXPECT_TRUE(std::filesystem::exists("smaps/rlvl040.map"));
  EXPECT_NE(generated, slurp("smaps/rlvl040.map")) << "generated again from another point of the random stream";
}

// In the server the level files wait in the store of waiting files for the save's thread:
// the removal of a random level's saved file waits there behind its content, so that
// neither a load nor the batch written after brings back the level that was deleted.
TEST_F(LevelLife, ADeletedRandomLevelStaysDeletedWhileItsFileWaitsToBeWritten) {
  struct OpenStore {
    OpenStore() { platform::open_state_store(); }
    ~OpenStore() { platform::close_state_store(); }
  } store;
  const std::string file = "smaps/rlvl040.map";
  std::filesystem::create_directories("sdat");
  spit("sdat/random.txt", "lvl=40 p=4 x=41 t=1 m=9 ts=46,35 l=46 c=205 q=0 n=Old_Mine\n");
  platform::seed_random(5);
  ASSERT_EQ(0, load_map(40, true, -1));
  EXPECT_FALSE(std::filesystem::exists(file)) << "the new level's file waits to be written";
  const std::string generated = platform::read_state_file(file).value_or("");
  ASSERT_FALSE(generated.empty());
  ASSERT_EQ(0, unload_map(40, true));

  delete_unused_random_maps();
  EXPECT_FALSE(platform::state_file_exists(file));
  const platform::StateBatch batch = platform::take_state_batch();
  platform::BatchFailure failure;
  ASSERT_TRUE(platform::commit_batch(batch.files, "save.journal", failure)) << failure.path << " " << failure.step;
  platform::state_batch_done(batch, true);
  EXPECT_FALSE(std::filesystem::exists(file)) << "the batch wrote the level and removed it after";

  platform::seed_random(6);
  ASSERT_EQ(0, load_map(40, true, -1));
  EXPECT_NE(generated, get_loaded_map(40)->level_file_bytes()) << "made anew";
  ASSERT_EQ(0, unload_map(40, true));
}

// A new random level's feature file waits in the store with its level file: the level
// unloaded and loaded again before the save's thread wrote them has its stairs, from the
// waiting file, and the disk has neither file yet.
TEST_F(LevelLife, ARandomLevelLoadedAgainWhileItsFilesWaitKeepsItsFeatures) {
  struct OpenStore {
    OpenStore() { platform::open_state_store(); }
    ~OpenStore() { platform::close_state_store(); }
  } store;
  std::filesystem::create_directories("sdat");
  spit("sdat/random.txt", "lvl=40 p=4 x=41 t=1 m=9 ts=46,35 l=46 c=205 q=0 n=Old_Mine\n");
  platform::seed_random(5);
  ASSERT_EQ(0, load_map(40, true, -1));
  const std::string features = get_loaded_map(40)->features_text();
  ASSERT_EQ(0, unload_map(40, true));
  EXPECT_FALSE(std::filesystem::exists("smaps/rlvl040.fea"));

  ASSERT_EQ(0, load_map(40, true, -1));
  SMap* map = get_loaded_map(40);
  EXPECT_EQ(features, map->features_text());
  int x = 0, y = 0;
  EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 4, x, y)) << "the up stairs";
  EXPECT_EQ("mine", map->get_feat_text(0, 0));
  ASSERT_EQ(0, unload_map(40, true));
}

// A saved random level whose map was read but is damaged is made anew; first its map, item
// and feature files are kept beside them as they were, each damage's copies of their own.
// Where one of them cannot be read to be kept, the level stays closed and nothing changes.
TEST_F(LevelLife, ADamagedRandomLevelIsKeptBesideItsFilesBeforeItIsMadeAnew) {
  std::filesystem::create_directories("sdat");
  spit("sdat/random.txt", "lvl=40 p=4 x=41 t=1 m=9 ts=46,35 l=46 c=205 q=0 n=Old_Mine\n");
  const char* files[] = {"smaps/rlvl040.map", "smaps/rlvl040.itm", "smaps/rlvl040.fea"};
  // The level made, with what was left in it, and its map cut short as a crash might.
  const auto damaged_level = [&](int bread) {
    platform::seed_random(5);
    if (!get_loaded_map(40)) ASSERT_EQ(0, load_map(40, true, -1));
    SMap* map = get_loaded_map(40);
    int x = 0, y = 0;
    ASSERT_EQ(0, map->get_xy_for_feature(LV_CHANGE, 4, x, y));
    map->add_item(x, y, bread, Item(I_BREAD), false, -1, "");
    ASSERT_EQ(0, unload_map(40, true));
    const std::string whole = slurp(files[0]);
    spit(files[0], whole.substr(0, whole.size() / 2));
  };
  const auto contents = [&] {
    std::vector<std::string> out;
    for (const char* f : files) out.push_back(slurp(f));
    return out;
  };

  damaged_level(7);
  const std::vector<std::string> first = contents();
  ASSERT_NE(std::string::npos, first[1].find("ITEM 00000101 7 ")) << first[1];
  ASSERT_EQ(0, load_map(40, true, -1));
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(first[i], slurp(std::string(files[i]) + ".damaged")) << files[i];
  EXPECT_EQ(0, get_loaded_map(40)->read_level_bytes(slurp(files[0]))) << "made anew";
  EXPECT_EQ(std::string::npos, slurp(files[1]).find("ITEM 00000101 7 "));
  const std::string told = "level 40: smaps/rlvl040.map is damaged (";
  EXPECT_EQ(1, count_of(log_text(), told)) << log_text();
  EXPECT_NE(std::string::npos, log_text().find("the random level is made anew, its files kept as "
                                               "smaps/rlvl040.map.damaged, smaps/rlvl040.itm.damaged, "
                                               "smaps/rlvl040.fea.damaged"))
      << log_text();

  // A second damage keeps its own copies beside the first ones.
  damaged_level(9);
  const std::vector<std::string> second = contents();
  ASSERT_EQ(0, load_map(40, true, -1));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(first[i], slurp(std::string(files[i]) + ".damaged")) << files[i];
    EXPECT_EQ(second[i], slurp(std::string(files[i]) + ".damaged.2")) << files[i];
  }
  EXPECT_EQ(2, count_of(log_text(), told));

  // Its item file cannot be read to be kept: the level stays closed, its files as they were.
  damaged_level(11);
  const std::vector<std::string> third = contents();
  std::filesystem::rename(files[1], "aside.itm");
  std::filesystem::create_directory(files[1]);
  EXPECT_EQ(2, load_map(40, true, -1));
  EXPECT_EQ(nullptr, get_loaded_map(40));
  EXPECT_EQ(third[0], slurp(files[0]));
  EXPECT_EQ(third[2], slurp(files[2]));
  EXPECT_FALSE(std::filesystem::exists(std::string(files[0]) + ".damaged.3"));
  EXPECT_NE(std::string::npos, log_text().find("level 40 stays closed: smaps/rlvl040.map is damaged (")) << log_text();
}

TEST_F(LevelLife, TheSameSeedGeneratesTheSameRandomLevel) {
  std::filesystem::create_directories("sdat");
  spit("sdat/random.txt", "lvl=40 p=4 x=-1 t=3 m=9 ts=46,35 l=46 c=205 q=2 n=Halls\n");
  std::string first;
  for (int round = 0; round < 2; ++round) {
    platform::seed_random(1234);
    ASSERT_EQ(0, load_map(40, false, -1));
    const std::string files = slurp("smaps/rlvl040.map") + slurp("smaps/rlvl040.fea") + slurp("smaps/rlvl040.itm");
    if (round == 0) first = files;
    EXPECT_EQ(first, files);
    ASSERT_EQ(0, unload_map(40, true));
  }
}

// ---- instances

TEST_F(LevelLife, InstancesTakeTheFirstFreeNumberFrom300) {
  write_level(7, {"......", "......"}, [](SMap& m) {
    m.pile_item(1, 1, 5, Item(I_256), false, -1, "");
    m.pile_item(2, 1, 2, Item(I_BREAD), false, -1, "");
    m.spawners.add(SPAWN_MONSTER, M_RAT, 4, 7, 2, 0, 3, 1, 1, 0, "");
  });
  player_table[1].name = "Ann";
  EXPECT_EQ(300, create_instance_map(1, 7, "boss_script", 2));
  EXPECT_EQ(301, create_instance_map(1, 7, "", 0));
  EXPECT_EQ(302, num_levels);
  EXPECT_EQ(2, loaded_level_count);
  SMap* copy = get_loaded_map(300);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(300, copy->level);
  EXPECT_TRUE(copy->instance);
  EXPECT_EQ(7, copy->instance_level);
  EXPECT_TRUE(copy->never_unload);
  EXPECT_EQ("Ann", copy->map_owner);
  EXPECT_EQ("boss_script", copy->spawner_script);
  EXPECT_EQ(2, copy->depth);
  EXPECT_TRUE(copy->instance_key >= 1 && copy->instance_key <= 268435455);
  EXPECT_EQ(0, copy->get_item_qty(1, 1)) << "the template's gold stays with the template";
  EXPECT_EQ(2, copy->get_item_qty(2, 1));
  ASSERT_EQ(1u, copy->spawners.list.size());
  EXPECT_EQ(300, copy->spawners.list.front().sp_map_level) << "the copy's spawners fill the copy";
  EXPECT_TRUE(std::filesystem::exists("smaps/lvl300.map")) << "clients fetch the copy's level file";
  Strings expected{"quest_items 7 300", "load_instance_hook 300 7"};
  for (int i = 0; i < 10; ++i) expected.push_back("spawners 300 [boss_script]");
  const Strings made = take_calls();
  EXPECT_EQ(expected, Strings(made.begin(), made.begin() + 12));

  // A freed number is the next one taken; its level file is written again.
  std::filesystem::remove("smaps/lvl300.map");
  ASSERT_EQ(0, unload_map(300, true));
  EXPECT_EQ(300, create_instance_map(2, 7, "", 1));
  EXPECT_TRUE(std::filesystem::exists("smaps/lvl300.map"));
  EXPECT_EQ(302, num_levels);
}

TEST_F(LevelLife, InstanceRefusals) {
  write_level(7);
  for (auto [owner, level] : {std::pair{-1, 7}, {5, 7}, {0, -1}, {0, 300}}) {
    EXPECT_EQ(-1, create_instance_map(owner, level, "", 0)) << owner << " " << level;
  }
  EXPECT_NE(std::string::npos, log_text().find("instance of level 7 for slot 5 refused: no such player slot"));
  EXPECT_EQ(-1, create_instance_map(0, 8, "", 0)) << "no template level";
  EXPECT_EQ(nullptr, get_loaded_map(300));
  EXPECT_EQ(0, loaded_level_count);
  EXPECT_EQ(300, create_instance_map(0, 7, "", 0)) << "the failed attempt left its slot free";
}

// ---- where players go back to

TEST_F(LevelLife, BindLevels) {
  for (int n : {3, 4, 5, 8}) write_level(n);
  server_config.set("default_bind_level", 3);
  server_config.set("default_vampire_bind_level", 4);
  server_config.set("default_tp_level", 5);
  Player& p = in_game(1, 9);
  EXPECT_EQ(3, get_bind_level(-1, false)) << "no player: the default";
  EXPECT_EQ(3, get_bind_level(1, false));
  EXPECT_NE(nullptr, get_loaded_map(3));
  EXPECT_EQ(5, get_bind_level(1, true));
  p.perks[PERK_VAMPIRE] = true;
  EXPECT_EQ(4, get_bind_level(1, false));
  EXPECT_EQ(5, get_bind_level(1, true)) << "a town portal leads to the town whatever the player is";
  p.bind_level = 8;
  EXPECT_EQ(8, get_bind_level(1, false)) << "the player's own bind level first";
  p.bind_level = 12;  // no such level
  EXPECT_EQ(4, get_bind_level(1, false));
  p.perks[PERK_VAMPIRE] = false;
  server_config.set("default_bind_level", -7);
  write_level(0);
  EXPECT_EQ(0, get_bind_level(1, false)) << "a negative level is level 0";
}

TEST_F(LevelLife, ABindLevelThatCannotLoadFallsBackToALoadedLevel) {
  write_level(4);
  ASSERT_EQ(0, load_map(4, false, -1));
  server_config.set("default_bind_level", 9);
  EXPECT_EQ(4, get_bind_level(1, false));
  EXPECT_NE(std::string::npos, log_text().find("bind level 9 cannot be loaded: level 4 used instead"));
  // With nothing loaded and nothing loadable there is no level to give.
  ASSERT_EQ(0, unload_map(4, true));
  std::filesystem::remove_all("smaps");
  EXPECT_EQ(-1, get_bind_level(1, false));
}

TEST_F(LevelLife, ResetPlayerSendsThePlayerToTheResetLevelsBindPoint) {
  write_level(3, {"......", "......", "......"}, [](SMap& m) { m.add_feat(4, 2, FEATURE_BIND, 0, 0, 0, Item(0), ""); });
  // Level 6 has neither bind point nor start position, and a wall across the square its
  // search for a start position falls back on (the middle of its last row but one).
  write_level(6, {"........", "........", "........", "........", "........", "........", "########", "........"},
              [](SMap&) {});
  server_config.set("reset_level", 3);
  SentLines sent;
  reset_player(1);
  EXPECT_EQ((Strings{"L 3 4 2"}), sent.to(1));
  // A level without a bind point sends the player to the square nearest that one where he
  // can stand: the first of those one step from it, north-west of it.
  server_config.set("reset_level", 6);
  reset_player(1);
  EXPECT_EQ((Strings{"L 6 3 5"}), sent.to(1));
  // A reset level that cannot load no longer stops the server.
  server_config.set("reset_level", 11);
  reset_player(1);
  EXPECT_EQ((Strings{"L 3 4 2"}), sent.to(1));
  EXPECT_NE(std::string::npos, log_text().find("Failed to load map 11 on the fly in reset_player"));
}

TEST_F(LevelLife, ArenaLevels) {
  write_level(5);
  ASSERT_EQ(0, load_map(5, false, -1));
  EXPECT_FALSE(is_arena_level(5));
  get_loaded_map(5)->set_arena();
  EXPECT_TRUE(is_arena_level(5));
  EXPECT_FALSE(is_arena_level(6));
  EXPECT_FALSE(is_arena_level(-3));
}

}  // namespace

#pragma once
// The bundled demo world as the programs see it: the test runs inside the run folder
// that the build assembles from game/, and everything the loaders write to the log,
// the console or the trace is collected so that a test can insist on silence. The
// configurations and tables the test loads are put back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"
#include "world/creatures/monsters.h"

class WorldFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::current_path(DREL_WORLD_DIR);
    log_file_name = tmp_.file("log.txt");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    capturing_ = true;
  }

  void TearDown() override {
    if (capturing_) {
      // Failures reported while the console was captured would otherwise be lost.
      stop_capture();
      if (HasFailure()) std::fputs((out_ + err_).c_str(), stderr);
    }
  }

  // The server's and the shared configuration, as both programs load them first.
  void load_configs() {
    server_config.set_file_name("server.cfg");
    common_config.set_file_name("dat/common.cfg");
    ASSERT_EQ(0, server_config.load());
    ASSERT_EQ(0, common_config.load());
  }

  // The configurations and the shared tables, in the order the programs load them:
  // skills and classes, spells, items, then tiles.
  void load_tables() {
    load_configs();
    ASSERT_EQ(0, sc.load());
    spells.load();
    ASSERT_EQ(0, wl.reload());
    ASSERT_EQ(0, tiledata.load());
  }

  // The monster bases, loaded as the server loads them. The loader writes dat/mobnames.txt,
  // so it runs in a copy (`copy`) and the run folder keeps the file the world ships.
  // Answers the loader's result; forget_monster_bases undoes it.
  int load_monster_bases_in(const TempDir& copy) {
    std::filesystem::create_directories(copy.file("dat"));
    std::filesystem::create_directories(copy.file("sdat"));
    std::filesystem::copy_file("sdat/monsters.txt", copy.file("sdat/monsters.txt"));
    const std::filesystem::path run = std::filesystem::current_path();
    std::filesystem::current_path(copy.path());
    const int result = monsters.load_bases();
    std::filesystem::current_path(run);
    return result;
  }
  static void forget_monster_bases() {
    monsters.bases.assign(NUM_MONSTER_BASES, MonsterBase());
    monsters.family_table.clear();
  }

  // Everything written to the console and the log since the test began; capturing stops.
  std::string loader_output() {
    if (capturing_) stop_capture();
    return out_ + err_ + slurp(log_file_name);
  }

 private:
  void stop_capture() {
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    capturing_ = false;
  }

  SavedGlobals saved_;  // the working folder, the log file, configurations and tables
  TempDir tmp_;
  std::string out_, err_;
  bool capturing_ = false;
};

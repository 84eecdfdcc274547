#pragma once
// A throw-away game folder for the table tests: a fresh temporary directory
// with dat/ and etc/, made the working directory for the test's lifetime,
// since the loaders open their files by fixed relative names. The log goes
// there too, and every global the test changes is put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/log.h"
#include "tests/common/saved_globals.h"
#include "tests/common/temp_dir.h"

class GameDir {
 public:
  GameDir() {
    std::filesystem::create_directories(dir_.file("dat"));
    std::filesystem::create_directories(dir_.file("etc"));
    log_file_name = "test_log.txt";
  }
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  // Writes `content` to a file below the game folder.
  void put(const std::string& rel, const std::string& content) { spit(dir_.file(rel), content); }
  // Copies a fixture of tests/data/tables/ to a file below the game folder.
  void put_fixture(const std::string& rel, const std::string& fixture) {
    std::filesystem::copy_file(std::filesystem::path(DREL_TEST_DATA) / "tables" / fixture, dir_.file(rel),
                               std::filesystem::copy_options::overwrite_existing);
  }
  void put_fixture(const std::string& name) { put_fixture("dat/" + name, name); }

  std::string read(const std::string& rel) const { return slurp(dir_.file(rel)); }
  std::string log() const { return read("test_log.txt"); }

 private:
  SavedGlobals saved_;
  TempDir dir_{true};
};

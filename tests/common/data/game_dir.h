#pragma once
// A throw-away game folder for the table tests: a fresh temporary directory
// with dat/ and etc/, made the working directory for the test's lifetime,
// since the loaders open their files by fixed relative names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/log.h"

class GameDir {
 public:
  GameDir() {
    old_ = std::filesystem::current_path();
    char pattern[] = "/tmp/drel_tables_XXXXXX";
    char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    dir_ = made ? made : "/tmp";
    std::filesystem::create_directories(dir_ / "dat");
    std::filesystem::create_directories(dir_ / "etc");
    std::filesystem::current_path(dir_);
    old_log_ = log_file_name;
    log_file_name = "test_log.txt";
  }
  ~GameDir() {
    log_file_name = old_log_;
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  GameDir(const GameDir&) = delete;
  GameDir& operator=(const GameDir&) = delete;

  // Writes `content` to a file below the game folder.
  void put(const std::string& rel, const std::string& content) {
    std::ofstream out(dir_ / rel, std::ios::binary);
    out << content;
  }
  // Copies a fixture of tests/data/tables/ to a file below the game folder.
  void put_fixture(const std::string& rel, const std::string& fixture) {
    std::filesystem::copy_file(std::filesystem::path(DREL_TEST_DATA) / "tables" / fixture, dir_ / rel,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void put_fixture(const std::string& name) { put_fixture("dat/" + name, name); }

  std::string read(const std::string& rel) const {
    std::ifstream in(dir_ / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string log() const { return read("test_log.txt"); }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
  std::string old_log_;
};

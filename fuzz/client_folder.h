#pragma once
// What the client's fuzz targets share: a quiet client program that runs in temp/run
// with room for every skill and 64 spells, and after each input nothing may have been
// written but what the client may write there (anything written outside it shows in temp).
#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/program.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {

inline std::string client_run_folder() { return temp_folder() + "/run"; }

inline bool client_may_write(const std::filesystem::path& relative) {
  const std::string top = relative.begin()->string();
  return top == "cmaps" || top == "dat" || top == "client.cfg" || top == "msglog.txt" || top == "trace";
}

// The initialisation of a client target (its inputs are handled from temp/run).
inline void set_up_client(int* argc, char*** argv) {
  quiet_with_temp_folder(argc, argv);
  program_kind = PROGRAM_CLIENT;
  std::filesystem::create_directories(client_run_folder() + "/dat");
  client_config.set_file_name("client.cfg");
  common_config.set_file_name("dat/common.cfg");
  sc.skills.assign(MAX_SKILLS, skill_struct());
  spells.rows.assign(64, spell_struct());
}

// Traps on a file the client had no business writing.
inline void check_client_files() {
  namespace fs = std::filesystem;
  // The shared set-up made dat/ and etc/ beside run/.
  for (const fs::directory_entry& e : fs::directory_iterator(temp_folder())) {
    const std::string name = e.path().filename().string();
    if (name != "run" && name != "dat" && name != "etc") __builtin_trap();
  }
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(client_run_folder()))
    if (!client_may_write(fs::relative(e.path(), client_run_folder()))) __builtin_trap();
}

}  // namespace fuzz

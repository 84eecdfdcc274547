#pragma once
// What the client's fuzz targets share: the client runs in temp/run, and after each input
// nothing may have been written but what the client may write there (anything written
// outside it shows in temp).
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"

namespace fuzz {

inline std::string client_run_folder() { return temp_folder() + "/run"; }

inline bool client_may_write(const std::filesystem::path& relative) {
  const std::string top = relative.begin()->string();
  return top == "cmaps" || top == "dat" || top == "client.cfg" || top == "msglog.txt" || top == "trace";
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

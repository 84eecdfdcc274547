#pragma once
// What the file-reading fuzz targets share: a quiet program (no log file, no console
// echo) and a temporary folder of its own, removed when the fuzzer exits. Each input is
// handled inside that folder (the loaders open fixed relative names); the fuzzer's own
// working folder is restored before it goes on, since it names the corpus relative to it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/log.h"
#include "common/program.h"

namespace fuzz {

inline std::string& temp_folder() {
  static std::string folder;
  return folder;
}

// A crash is saved under the artifact prefix while the temporary folder may be the working
// folder: a relative prefix is made absolute first (libFuzzer reads its flags after the
// initialisation that calls this).
inline void absolute_artifact_paths(int* argc, char*** argv) {
  const std::string cwd = std::filesystem::current_path().string();
  for (int i = 1; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    for (const std::string flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      if (arg.rfind(flag, 0) != 0 || arg.size() == flag.size() || arg[flag.size()] == '/') continue;
      (*argv)[i] = strdup((flag + cwd + "/" + arg.substr(flag.size())).c_str());
    }
  }
}

inline void quiet() {
  program_kind = PROGRAM_SERVER;  // the server writes the most log lines
  log_file_name = "/dev/null";
  // writelog echoes every line to the console; the fuzzer reports on stderr.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

inline void quiet_with_temp_folder(int* argc, char*** argv) {
  absolute_artifact_paths(argc, argv);
  quiet();
  char templ[] = "/tmp/drel_fuzz_XXXXXX";
  if (!mkdtemp(templ)) std::abort();
  temp_folder() = templ;
  std::filesystem::create_directories(temp_folder() + "/dat");
  std::filesystem::create_directories(temp_folder() + "/etc");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(temp_folder(), ec);
  });
}

// The temporary folder is the working folder while this lives.
class InTempFolder {
 public:
  InTempFolder() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (back_ < 0 || ::chdir(temp_folder().c_str()) != 0) std::abort();
  }
  ~InTempFolder() {
    if (::fchdir(back_) != 0) std::abort();
    ::close(back_);
  }
  InTempFolder(const InTempFolder&) = delete;
  InTempFolder& operator=(const InTempFolder&) = delete;

 private:
  int back_;
};

inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}

}  // namespace fuzz

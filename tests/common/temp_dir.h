#pragma once
// A fresh folder under /tmp for one test, removed afterwards; optionally the working
// folder while the test runs (the log and chat files live in the working folder).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

class TempDir {
 public:
  // `in_memory`: on the machine's memory file system where it has one (/dev/shm), where a
  // sync costs nothing: for tests that sync many times.
  explicit TempDir(bool enter = false, bool in_memory = false) {
    std::string templ = in_memory && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/drel_test_XXXXXX"
                                                                     : "/tmp/drel_test_XXXXXX";
    if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = templ;
    if (enter) {
      old_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~TempDir() {
    if (!old_.empty()) std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path old_;
};

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

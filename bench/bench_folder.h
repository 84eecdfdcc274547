#pragma once
// A fresh folder under /tmp for what a bench writes and reads back. When none can be made
// the path is empty: the bench then reports that its setup failed instead of crashing or
// timing an operation on files that are not there.
#include <stdlib.h>

#include <filesystem>
#include <string>

inline std::filesystem::path make_bench_folder(const std::string& name) {
  std::string pattern = "/tmp/drel_bench_" + name + "_XXXXXX";
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Removes a folder made by make_bench_folder (nothing for an empty path).
inline void remove_bench_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

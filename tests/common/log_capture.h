#pragma once
// Sends the log to a file of its own for one test and restores the log's name afterwards,
// so a test can check the lines that a refusal writes.
#include <string>

#include "common/log.h"
#include "tests/common/temp_dir.h"

class LogCapture {
 public:
  LogCapture() : saved_(log_file_name) { log_file_name = dir_.file("log.txt"); }
  ~LogCapture() { log_file_name = saved_; }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const { return slurp(dir_.file("log.txt")); }
  bool has(const std::string& part) const { return text().find(part) != std::string::npos; }

 private:
  TempDir dir_;
  std::string saved_;
};

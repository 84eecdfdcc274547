#pragma once
// A thread that puts gathered files in place (platform/atomic_file.h), each replaced
// atomically, in the order they were handed over, so that the thread that gathered them
// need not wait for the disk. While it has work, every file replaced or removed outside a
// capture waits for it first (the gate of atomic_file.h), and so does its destruction.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"

namespace platform {

class BackgroundWriter {
 public:
  // Installs the gate; one writer at a time.
  BackgroundWriter();
  ~BackgroundWriter();  // writes what was handed over, then ends the thread
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Hands the files over; the thread starts with the first of them.
  void submit(std::vector<PendingFile> files);
  // Returns once every file handed over is written or has failed.
  void wait();
  bool busy();
  // The paths that could not be written since the last call.
  std::vector<std::string> take_failures();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::vector<PendingFile>> queue_;
  std::vector<std::string> failures_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform

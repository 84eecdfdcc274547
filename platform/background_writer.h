#pragma once
// A thread that does the disk work handed to it, in the order it was handed over, so that
// the thread that handed it need not wait for the disk (every signal blocked on it: the
// program's signals are its loop's): gathered files (each replaced
// atomically, platform/atomic_file.h) or any other job (a save batch). While it has work,
// every file replaced or removed outside a capture waits for it first (the gate of
// atomic_file.h), and so does its destruction.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"

namespace platform {

// What became of a handed-over file: the system's error number, 0 when it was written.
struct WriteOutcome {
  std::string path;
  int error = 0;
};

class BackgroundWriter {
 public:
  // Installs the gate; one writer at a time.
  BackgroundWriter();
  ~BackgroundWriter();  // does what was handed over, then ends the thread
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Starts the thread now (it starts with the first work it gets otherwise): the first hand-
  // over then costs its caller no more than any other.
  void start();
  // Hands the files over; the thread starts with the first work it gets.
  void submit(std::vector<PendingFile> files);
  // Hands a job over; it runs on the thread after everything handed over before it.
  void submit_job(std::function<void()> job);
  // Returns once everything handed over is done.
  void wait();
  bool busy();
  // What became of each file handed over and done with since the last call, in order.
  std::vector<WriteOutcome> take_outcomes();

 private:
  void start_thread();
  void run();

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::function<void()>> queue_;
  std::vector<WriteOutcome> outcomes_;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform

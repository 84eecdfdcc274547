/*
 * Runs jobs one at a time on a single thread, fed from a queue under mutex_. Whoever hands work
 * over wakes the thread through work_; the thread signals done_ when the queue runs dry, which is
 * what wait sleeps on. The gate set by the constructor sends file writes from other threads
 * through that same wait, so they come after the queued work.
 */
#include "platform/background_writer.h"

#include <cerrno>

#include "platform/signal_free_thread.h"

namespace platform {

namespace {

BackgroundWriter* installed = nullptr;
// Without this mark a job that replaces a file would wait in the gate for writing_ to clear, which
// happens only after that job returns.
thread_local bool on_writer_thread = false;

void wait_for_installed_writer() {
  // The writer's own files pass; so does everything while no writer is installed.
  if (installed && !on_writer_thread) installed->wait();
}

}  // namespace

BackgroundWriter::BackgroundWriter() {
  installed = this;
  set_pending_writes_gate(wait_for_installed_writer);
}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (installed == this) {
    installed = nullptr;
    set_pending_writes_gate(nullptr);
  }
}

void BackgroundWriter::submit(std::vector<PendingFile> files) {
  if (files.empty()) return;
  submit_job([this, files = std::move(files)] {
    std::vector<WriteOutcome> done;
    for (const PendingFile& f : files) {
      const bool written = write_file_atomically(f.path, f.content, f.private_file);
      done.push_back({f.path, written ? 0 : errno});
    }
    // Stored before the job returns, so a caller back from wait finds the outcomes of its files in
    // take_outcomes.
    std::lock_guard<std::mutex> lock(mutex_);
    outcomes_.insert(outcomes_.end(), done.begin(), done.end());
  });
}

void BackgroundWriter::start() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!thread_.joinable()) start_thread();
}

void BackgroundWriter::submit_job(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    if (!thread_.joinable()) start_thread();
  }
  work_.notify_one();
}

void BackgroundWriter::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

bool BackgroundWriter::busy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return writing_ || !queue_.empty();
}

std::vector<WriteOutcome> BackgroundWriter::take_outcomes() {
  std::vector<WriteOutcome> out;
  std::lock_guard<std::mutex> lock(mutex_);
  out.swap(outcomes_);
  return out;
}

void BackgroundWriter::start_thread() { thread_ = start_signal_free_thread([this] { run(); }); }

void BackgroundWriter::run() {
  on_writer_thread = true;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to do
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // Set under the same lock as the pop, so wait and busy cannot take the emptied queue for
    // finished work.
    writing_ = true;
    lock.unlock();
    job();
    lock.lock();
    writing_ = false;
    if (queue_.empty()) done_.notify_all();
  }
}

}  // namespace platform

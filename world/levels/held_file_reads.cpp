/*
 * Reads level files on one detached thread, so that asking returns without waiting for the disk. A
 * ticket moves from waiting to reading to answers, all guarded by one mutex, until it is taken or
 * dropped. Taking only polls; wait_for_held_file_reads is the call that blocks until the queue is
 * done.
 */
#include "world/levels/held_file_reads.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/signal_free_thread.h"
#include "world/levels/cmap.h"

namespace {

struct Reads {
  std::mutex mutex;
  std::condition_variable asked, answered;
  std::deque<std::pair<uint64_t, std::string>> waiting;  // asked, not read yet
  uint64_t reading = 0;                                   // the ticket being read; 0: none
  bool reading_dropped = false;
  std::map<uint64_t, HeldFileAnswer> answers;  // not taken yet
  uint64_t last_ticket = 0;
  bool started = false;
};

void read_in_turn(Reads& r) {
  std::unique_lock<std::mutex> lock(r.mutex);
  for (;;) {
    r.asked.wait(lock, [&] { return !r.waiting.empty(); });
    auto [ticket, path] = std::move(r.waiting.front());
    r.waiting.pop_front();
    r.reading = ticket;
    r.reading_dropped = false;
    // Unlocked for the read, which may take long: asks, takes and drops go on meanwhile.
    lock.unlock();
    HeldFileAnswer answer;
    answer.bytes = read_level_file_bytes(path, answer.error);
    lock.lock();
    // An answer stored for a dropped ticket would stay in the map, as nobody takes it any more.
    if (!r.reading_dropped) r.answers[ticket] = std::move(answer);
    r.reading = 0;
    r.answered.notify_all();
  }
}

// The reads and their thread live as long as the process: a read a failing disk holds up
// must not hold up its end.
Reads& reads() {
  static Reads* const r = new Reads;
  return *r;
}

}  // namespace

uint64_t ask_held_file_read(const std::string& path) {
  Reads& r = reads();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Tested under the lock, so that two first asks cannot start two threads.
  if (!r.started) {
    platform::start_signal_free_thread([&r] { read_in_turn(r); }).detach();
    r.started = true;
  }
  // Incremented before use: the first ticket is 1, and 0 stays free to mean none.
  r.waiting.emplace_back(++r.last_ticket, path);
  r.asked.notify_one();
  return r.last_ticket;
}

std::optional<HeldFileAnswer> take_held_file_answer(uint64_t ticket) {
  Reads& r = reads();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto found = r.answers.find(ticket);
  if (found == r.answers.end()) return std::nullopt;
  HeldFileAnswer answer = std::move(found->second);
  r.answers.erase(found);
  return answer;
}

void drop_held_file_read(uint64_t ticket) {
  Reads& r = reads();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.answers.erase(ticket);
  for (auto it = r.waiting.begin(); it != r.waiting.end(); ++it)
    if (it->first == ticket) {
      r.waiting.erase(it);
      break;
    }
  // A read under way cannot be called back, so the reader is told to discard its answer.
  if (r.reading == ticket) r.reading_dropped = true;
}

void wait_for_held_file_reads() {
  Reads& r = reads();
  std::unique_lock<std::mutex> lock(r.mutex);
  // An empty queue is not enough: a ticket leaves waiting before its file is read.
  r.answered.wait(lock, [&] { return r.waiting.empty() && r.reading == 0; });
}

#include "services/database/query_thread.h"

#include <mysql.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "common/log.h"
#include "platform/clock.h"
#include "platform/signal_free_thread.h"
#include "services/database/connection_handle.h"
#include "services/database/retry_pause.h"

namespace {

struct Job {
  const char* what = "";
  std::function<void()> work;
  std::function<void(bool)> answer;
};

struct Answer {
  std::function<void(bool)> answer;
  bool reached = false;
};

struct QueryThread {
  std::mutex mutex;
  std::condition_variable wake;      // the thread: a job, a retry or the end
  std::condition_variable progress;  // the loop: a job has run
  std::deque<Job> jobs;
  std::deque<Answer> answers;
  bool running = false;
  bool ending = false;   // no connection is tried any more; the jobs left are answered
  bool working = false;  // the thread runs a job now
  bool retry_now = false;
  uint64_t jobs_handed_in = 0;
  uint64_t jobs_done = 0;  // run or answered unrun: jobs are taken in the order handed in
  uint64_t refused = 0;    // since the queue filled up
  std::atomic<DatabaseState> state{DatabaseState::none};
  DatabaseRetries retries;  // under the mutex
  DatabaseLink link;
  std::thread thread;
  // The number of the job of the last wait that gave up: later waits wait for nothing
  // until it has been answered (run, or answered unrun without a connection).
  uint64_t abandoned_job = 0;
};

QueryThread& query_thread() {
  static QueryThread t;
  return t;
}

bool ending() {
  QueryThread& t = query_thread();
  const std::lock_guard<std::mutex> lock(t.mutex);
  return t.ending;
}

// On the thread: what is known of the connection's tries.
struct Connector {
  bool ever_connected = false;
  bool failure_logged = false;
  int64_t next_try_ms = 0;
  RetryPause pause{FIRST_DATABASE_RETRY_MS, LONGEST_DATABASE_RETRY_MS};

  void connect_if_due(QueryThread& t) {
    if (db || platform::now_ms() < next_try_ms) return;
    std::string error;
    st_mysql* handle = t.link.open(error, ending);
    if (handle) {
      db = handle;
      t.state = DatabaseState::connected;
      writelog(ever_connected || failure_logged ? "Connected to the database again." : "Connected to the database.");
      ever_connected = true;
      pause.reset();
      return;
    }
    // A database that cannot be reached is news once: the tries after it stay quiet.
    if (!ever_connected && !failure_logged) writelog("Failed to connect to database: Error: %s", error.c_str());
    failure_logged = true;
    if (!ever_connected) t.state = DatabaseState::none;
    const int64_t wait_ms = pause.after_failure();
    {
      const std::lock_guard<std::mutex> lock(t.mutex);
      ++t.retries.failed_tries;
      t.retries.pause_ms = wait_ms;
    }
    next_try_ms = platform::now_ms() + wait_ms;
  }

  // After a job: a connection the job found gone is tried again soon.
  void note_loss(QueryThread& t) {
    if (db || t.state != DatabaseState::connected) return;
    t.state = DatabaseState::away;
    next_try_ms = platform::now_ms() + FIRST_DATABASE_RETRY_MS;
  }

  // How long the thread may sleep without work.
  int64_t idle_ms() const {
    if (db) return LONGEST_DATABASE_RETRY_MS;
    return std::max<int64_t>(0, next_try_ms - platform::now_ms());
  }
};

// Started with every signal blocked (signal_free_thread.h): none interrupts a statement
// here, and a program this thread starts gets an empty mask of its own (process_spawn).
void run_thread() {
  mysql_thread_init();
  QueryThread& t = query_thread();
  Connector connector;
  connector.connect_if_due(t);
  {
    const std::lock_guard<std::mutex> lock(t.mutex);
    if (t.state == DatabaseState::starting) t.state = DatabaseState::none;
    t.progress.notify_all();
  }
  for (;;) {
    Job job;
    bool have_job = false, stop = false;
    {
      std::unique_lock<std::mutex> lock(t.mutex);
      t.wake.wait_for(lock, std::chrono::milliseconds(connector.idle_ms()),
                      [&] { return t.ending || t.retry_now || !t.jobs.empty(); });
      if (t.retry_now) connector.next_try_ms = 0;
      t.retry_now = false;
      if (!t.jobs.empty()) {
        job = std::move(t.jobs.front());
        t.jobs.pop_front();
        t.working = have_job = true;
      }
      stop = t.ending && !have_job;
    }
    if (stop) break;
    // Once the stop has begun, the jobs still waiting have had their time: they are
    // answered as not reached.
    const bool stopping = ending();
    if (!stopping) connector.connect_if_due(t);
    bool reached = false;
    if (have_job && db && !stopping) {
      job.work();
      reached = true;
      connector.note_loss(t);
    }
    const std::lock_guard<std::mutex> lock(t.mutex);
    if (have_job) {
      t.answers.push_back({std::move(job.answer), reached});
      t.working = false;
      ++t.jobs_done;
      t.progress.notify_all();
    }
    if (t.refused > 0 && t.jobs.empty()) {
      writelog("The database's queue has drained: %llu queries were refused while it was full",
               static_cast<unsigned long long>(t.refused));
      t.refused = 0;
    }
  }
  if (db) mysql_close(db);
  db = nullptr;
  if (t.link.close) t.link.close();
  mysql_thread_end();
}

}  // namespace

void start_database_thread(DatabaseLink link, bool wait_for_first_try) {
  QueryThread& t = query_thread();
  if (t.running) return;
  t.link = std::move(link);
  t.ending = false;
  t.retry_now = false;
  t.refused = 0;
  t.retries = DatabaseRetries();
  t.abandoned_job = 0;
  t.state = DatabaseState::starting;
  t.running = true;
  t.thread = platform::start_signal_free_thread(run_thread);
  if (!wait_for_first_try) return;
  std::unique_lock<std::mutex> lock(t.mutex);
  t.progress.wait(lock, [&] { return t.state != DatabaseState::starting; });
}

bool database_thread_running() { return query_thread().running; }

void stop_database_thread(int drain_ms) {
  QueryThread& t = query_thread();
  if (!t.running) return;
  finish_database_jobs(drain_ms);
  {
    const std::lock_guard<std::mutex> lock(t.mutex);
    t.ending = true;
    t.wake.notify_all();
  }
  t.thread.join();
  t.running = false;
  t.state = DatabaseState::none;
  take_database_answers();
  t.link = DatabaseLink();
}

DatabaseState database_state() { return query_thread().state; }

const char* database_unavailable_text() {
  return database_state() == DatabaseState::none ? NO_DATABASE_TEXT : DATABASE_AWAY_TEXT;
}

DatabaseRetries database_retries() {
  QueryThread& t = query_thread();
  const std::lock_guard<std::mutex> lock(t.mutex);
  return t.retries;
}

void retry_database_now() {
  QueryThread& t = query_thread();
  const std::lock_guard<std::mutex> lock(t.mutex);
  t.retry_now = true;
  t.wake.notify_all();
}

namespace {

// Hands in a job; its number (the count of jobs handed in so far), or 0 when it was refused.
uint64_t hand_in(const char* what, std::function<void()> work, std::function<void(bool)> answer) {
  QueryThread& t = query_thread();
  const std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.running || t.ending) return 0;
  if (t.jobs.size() >= MAX_WAITING_DATABASE_JOBS) {
    if (t.refused++ == 0)
      writelog("The database's queue is full (%zu waiting): %s refused, and every query after it until it drains",
               MAX_WAITING_DATABASE_JOBS, what);
    return 0;
  }
  t.jobs.push_back({what, std::move(work), std::move(answer)});
  t.wake.notify_all();
  return ++t.jobs_handed_in;
}

// The loop's pass under way (DatabasePassBudget), and how long its questions have waited.
bool pass_open = false;
int64_t pass_waited_us = 0;
uint64_t waits = 0;

// How long the next question may wait: what the pass has left of its budget, within a
// pass; DATABASE_WAIT_MS outside one.
int64_t wait_limit_us() {
  const int64_t most = int64_t{DATABASE_WAIT_MS} * 1000;
  if (!pass_open) return most;
  return std::min(most, int64_t{PASS_DATABASE_WAIT_MS} * 1000 - pass_waited_us);
}

}  // namespace

bool submit_database_job(const char* what, std::function<void()> work, std::function<void(bool)> answer) {
  return hand_in(what, std::move(work), std::move(answer)) != 0;
}

uint64_t database_waits() { return waits; }

DatabasePassBudget::DatabasePassBudget() {
  pass_open = true;
  pass_waited_us = 0;
}

DatabasePassBudget::~DatabasePassBudget() { pass_open = false; }

bool wait_for_database_job(const char* what, std::function<void()> work) {
  QueryThread& t = query_thread();
  if (database_state() != DatabaseState::connected) return false;
  const int64_t limit_us = wait_limit_us();
  if (limit_us <= 0) return false;
  {
    const std::lock_guard<std::mutex> lock(t.mutex);
    if (t.jobs_done < t.abandoned_job) return false;
  }
  auto ran = std::make_shared<std::atomic<bool>>(false);
  const uint64_t job = hand_in(
      what,
      [ran, work = std::move(work)] {
        work();
        *ran = true;
      },
      nullptr);
  if (job == 0) return false;
  ++waits;
  // A job the thread answers unrun (the connection lost meanwhile) ends the wait as one it
  // ran does: the jobs are counted as they are answered, whichever way.
  std::unique_lock<std::mutex> lock(t.mutex);
  const auto start = std::chrono::steady_clock::now();
  const bool answered =
      t.progress.wait_for(lock, std::chrono::microseconds(limit_us), [&] { return t.jobs_done >= job; });
  if (pass_open)
    pass_waited_us +=
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  if (answered) return *ran;
  writelog("The database did not answer %s within %lld ms: answered with nothing", what,
           static_cast<long long>((limit_us + 999) / 1000));
  t.abandoned_job = job;
  return false;
}

void take_database_answers() {
  QueryThread& t = query_thread();
  std::deque<Answer> ready;
  {
    const std::lock_guard<std::mutex> lock(t.mutex);
    ready.swap(t.answers);
  }
  for (Answer& a : ready)
    if (a.answer) a.answer(a.reached);
}

bool finish_database_jobs(int timeout_ms) {
  QueryThread& t = query_thread();
  // Real time, not the game's clock: the wait is for a real database, and a clock a test
  // has stopped must not make it endless.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    take_database_answers();
    std::unique_lock<std::mutex> lock(t.mutex);
    const bool idle = t.jobs.empty() && !t.working;
    if (idle && t.answers.empty()) return true;
    if (std::chrono::steady_clock::now() >= deadline || !t.running) return idle && t.answers.empty();
    if (!idle) t.progress.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  }
}

#pragma once
// The database's own thread. Every statement of the server runs there, one job after the
// other in the order the jobs were handed in, on the one connection the thread holds (`db`
// of connection_handle.h is that connection on this thread and null on every other). What
// a job found reaches the main loop in a later pass, when the loop takes the answers
// (take_database_answers). So a slow, hung or lost database never holds up the loop: only
// the features that need it wait for their answer, or say that it is away.
//
// The thread opens its connection through the opener the server starts it with. A
// connection lost is logged once (forget_lost_connection) and opened again half a second
// later, then at pauses doubling up to LONGEST_DATABASE_RETRY_MS, until the database
// answers again; a job whose turn comes while there is none is answered at once as not
// reached.
//
// At most MAX_WAITING_DATABASE_JOBS jobs wait; past that a job is refused (the first
// refusal is logged, and how many there were once the queue has drained), and its feature
// tells the player the database is busy. A player's own requests have a share of the queue
// of their own (player_waits.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

struct st_mysql;

constexpr size_t MAX_WAITING_DATABASE_JOBS = 256;
constexpr int64_t FIRST_DATABASE_RETRY_MS = 500;
constexpr int64_t LONGEST_DATABASE_RETRY_MS = 4000;

enum class DatabaseState {
  none,       // no database: none has been reached (or the thread does not run)
  starting,   // the first connection is being made
  connected,  // the last statement found the connection working
  away,       // the connection was lost and is being opened again
};

// How the thread reaches its database, given by the server core, which knows where the
// database is. Both run on the database's thread.
struct DatabaseLink {
  // A new connection, or null with the reason in `error`. It may take seconds (a database
  // of the server's own being started); `stopping` tells it when the server is ending.
  std::function<st_mysql*(std::string& error, const std::function<bool()>& stopping)> open;
  // After the last job, once the connection is closed.
  std::function<void()> close;
};

// Starts the thread; it connects at once. Called once, at start-up. With
// `wait_for_first_try`, returns once the first connection has been tried (a database of
// this machine answers or refuses at once; the connection's own time limit bounds it), so
// that start-up says how it went before the game starts, as it always has.
void start_database_thread(DatabaseLink link, bool wait_for_first_try);
// Lets the jobs handed in so far run (taking their answers, and what those hand in, for up
// to `drain_ms`), then stops the thread and takes the last answers: the jobs still waiting
// then are answered as not reached (a statement under way ends within the connection's
// time limit). Nothing after it runs a job: a job handed in later is answered as not
// reached.
void stop_database_thread(int drain_ms);
bool database_thread_running();

DatabaseState database_state();
// What a feature tells a player who asks for it now when the database cannot answer:
// "Not available on this server." without one, that it is away for now otherwise.
const char* database_unavailable_text();
constexpr const char* DATABASE_BUSY_TEXT = "The database is busy; try again later.";
constexpr const char* DATABASE_AWAY_TEXT = "The database is away for now; try again later.";
constexpr const char* NO_DATABASE_TEXT = "Not available on this server.";

// Asks the thread to try a lost connection now rather than at its next try.
void retry_database_now();
// The thread's tries to connect that failed since it started, and the pause it chose after
// the last of them (what an operator waits at most for a database that is back).
struct DatabaseRetries {
  uint64_t failed_tries = 0;
  int64_t pause_ms = 0;
};
DatabaseRetries database_retries();

// Hands in a job: `work` runs on the database's thread; `answer` (when given) runs on the
// loop in a later pass, with true when work ran and false when the database could not be
// reached (work did not run). False when the job was refused (the queue is full or the
// thread does not run); answer is then never called.
bool submit_database_job(const char* what, std::function<void()> work, std::function<void(bool reached)> answer);

// The same with a result: `answer` gets what work returned, or nothing when work did not run.
template <class R>
bool ask_database(const char* what, std::function<R()> work, std::function<void(std::optional<R>)> answer) {
  auto result = std::make_shared<std::optional<R>>();
  return submit_database_job(
      what, [result, work = std::move(work)] { *result = work(); },
      [result, answer = std::move(answer)](bool reached) {
        if (answer) answer(reached ? std::move(*result) : std::nullopt);
      });
}

// For the callers that need an answer before they go on (the scripts' queries): runs the
// job and waits for it, at most DATABASE_WAIT_MS, and within a pass of the main loop at
// most what is left of the pass's PASS_DATABASE_WAIT_MS (DatabasePassBudget), however many
// questions the pass asks. Nothing at once without a connection or while the job of an
// earlier wait that gave up has not been answered (a hung database costs one wait, not one
// per call; a job answered unrun, the connection lost, ends it as one that ran); nothing,
// too, when the wait ends first or the job was answered unrun.
constexpr int DATABASE_WAIT_MS = 1000;
constexpr int PASS_DATABASE_WAIT_MS = 10;
bool wait_for_database_job(const char* what, std::function<void()> work);
// How many times the loop has waited for a job's answer (the pass times' report).
uint64_t database_waits();
// Held by the main loop for the whole of each pass: the pass's questions share its budget.
class DatabasePassBudget {
 public:
  DatabasePassBudget();
  ~DatabasePassBudget();
  DatabasePassBudget(const DatabasePassBudget&) = delete;
  DatabasePassBudget& operator=(const DatabasePassBudget&) = delete;
};
template <class R>
std::optional<R> ask_database_now(const char* what, std::function<R()> work) {
  auto result = std::make_shared<std::optional<R>>();
  if (!wait_for_database_job(what, [result, work = std::move(work)] { *result = work(); })) return std::nullopt;
  return std::move(*result);
}

// Each pass of the main loop: runs the answers that came since the last call.
void take_database_answers();
// Waits until every job handed in has run, taking the answers (and running what they hand
// in) meanwhile; false at the deadline. For shutdown and tests.
bool finish_database_jobs(int timeout_ms);

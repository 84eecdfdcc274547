/*
 * Carries out moves of goods as database jobs and keeps those whose end is not yet known. A move
 * runs on the database's thread, and its completion either reports the outcome to the caller or
 * puts the move in a kept list. Repeated calls of keep_moving_goods hand that list over as one
 * batch: a move that may already have been committed is settled by its receipt, one that did not
 * happen is run again. Running a possibly committed move twice would duplicate goods, so the
 * started flag decides between the two.
 */
#include "services/database/goods_move_keeper.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/log.h"
#include "services/database/connection_handle.h"
#include "services/database/query_thread.h"

namespace {

struct KeptMove {
  const char* what = "";
  std::string statement;
  GoodsMove move;        // outcome unknown: to settle; else not run yet
  bool started = false;  // run once already: settle rather than run again
  std::function<void(bool)> then;
};

// Touched only outside the job bodies, which work on shared copies of their own, so it needs no
// lock.
std::vector<KeptMove> kept;
bool keeper_job_running = false;

// On the database's thread: the move, or nothing when it did not happen because the
// connection was lost before its commit (it may be tried again).
std::optional<GoodsMove> run_unless_lost(const std::string& statement) {
  GoodsMove move = run_goods_move(statement);
  // A null handle after a move not done means the connection went; with the handle still there,
  // the refusal is final.
  if (move.outcome == MoveOutcome::not_done && !db) return std::nullopt;
  return move;
}

void finish(KeptMove& k, bool done) {
  if (k.then) k.then(done);
}

}  // namespace

// When must_happen is false, a move that could not be run is reported as failed at once; when true
// it is kept.
void move_goods(const char* what, std::string statement, std::function<void(bool)> then, bool must_happen) {
  auto result = std::make_shared<std::optional<GoodsMove>>();
  auto kept_move = std::make_shared<KeptMove>(KeptMove{what, std::move(statement), GoodsMove(), false, std::move(then)});
  const bool handed_in = submit_database_job(
      what, [result, kept_move] { *result = run_unless_lost(kept_move->statement); },
      [result, kept_move, must_happen](bool ran) {
        KeptMove& k = *kept_move;
        const bool reached = ran && result->has_value();
        if (reached && (*result)->outcome != MoveOutcome::unknown)
          return finish(k, (*result)->outcome == MoveOutcome::done);
        // An unknown outcome is kept even when must_happen is false: reporting failure could
        // return goods whose move was in fact committed.
        if (reached) {
          k.move = **result;
          k.started = true;
        } else if (!must_happen) {
          return finish(k, false);
        }
        kept.push_back(std::move(k));
      });
  if (handed_in) return;
  if (must_happen)
    kept.push_back(std::move(*kept_move));
  else
    finish(*kept_move, false);
}

void settle_goods_move_later(const char* what, const GoodsMove& move, std::function<void(bool)> then) {
  kept.push_back(KeptMove{what, "", move, true, std::move(then)});
}

void keep_moving_goods() {
  if (keeper_job_running || kept.empty() || database_state() != DatabaseState::connected) return;
  // The list is emptied before the job starts, so moves added meanwhile gather in it without
  // disturbing the batch.
  auto batch = std::make_shared<std::vector<KeptMove>>(std::move(kept));
  kept.clear();
  // Nothing for a move the job did not reach (the connection went on the way).
  auto outcomes = std::make_shared<std::vector<std::optional<GoodsMove>>>();
  const bool handed_in = submit_database_job(
      "kept goods moves",
      [batch, outcomes] {
        for (const KeptMove& k : *batch) {
          if (!db) {
            outcomes->push_back(std::nullopt);
          } else if (k.started) {
            GoodsMove m = k.move;
            m.outcome = settle_goods_move(k.move);
            outcomes->push_back(m);
          } else {
            outcomes->push_back(run_unless_lost(k.statement));
          }
        }
      },
      [batch, outcomes](bool reached) {
        keeper_job_running = false;
        for (size_t i = 0; i < batch->size(); ++i) {
          KeptMove& k = (*batch)[i];
          // If the connection goes before the second of three moves commits, the first is finished
          // and the other two return to the list.
          if (!reached || i >= outcomes->size() || !(*outcomes)[i]) {
            kept.push_back(std::move(k));
            continue;
          }
          const GoodsMove& m = *(*outcomes)[i];
          if (m.outcome == MoveOutcome::unknown) {
            // A move run for the first time takes over the result with its receipt, so the next
            // round settles it.
            if (!k.started) k.move = m;
            k.started = true;
            kept.push_back(std::move(k));
          } else {
            finish(k, m.outcome == MoveOutcome::done);
          }
        }
      });
  if (handed_in)
    keeper_job_running = true;
  else
    for (KeptMove& k : *batch) kept.push_back(std::move(k));
}

void log_unfinished_goods_moves() {
  for (const KeptMove& k : kept) {
    if (k.started)
      writelog("Unfinished move of goods (%s): whether it happened is in moveReceipt, receipt '%s'", k.what,
               k.move.receipt.c_str());
    else
      writelog("Unfinished move of goods (%s), not carried out: %s", k.what, k.statement.c_str());
  }
  // The callbacks of these moves are dropped without being run.
  kept.clear();
}

size_t unfinished_goods_moves() { return kept.size(); }

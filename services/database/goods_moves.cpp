/*
 * Writes a receipt row in the same transaction as the statement that moves the goods, so that the
 * receipt can later tell whether the commit took effect. Both runners share run_move: a failure
 * before the commit leaves the move not_done, while a commit that fails with the connection gone
 * leaves it unknown. The caller keeps the returned GoodsMove and hands it to settle_goods_move,
 * which looks for the receipt over a later connection.
 */
#include "services/database/goods_moves.h"

#include <mysql.h>
#include <mysqld_error.h>

#include <atomic>
#include <optional>

#include "common/crash_points.h"
#include "common/log.h"
#include "platform/secure_random.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"

namespace {

void roll_back() {
  if (db) db_execute("rollback");
}

// A false only_if makes the select give no row: the insert succeeds with 0 rows changed, which
// run_move takes for a refusal. only_if goes in unescaped, so it must be finished SQL.
std::string tagged_receipt_insert(const std::string& receipt, const ReceiptTag& tag) {
  return "insert into moveReceipt (receipt, server, kind, rowNr) select '" + receipt + "', '" +
         db_escape(tag.server) + "', '" + db_escape(tag.kind) + "', " + std::to_string(tag.row) + " from dual" +
         (tag.only_if.empty() ? "" : " where " + tag.only_if);
}

// The statement, then the receipt, then the commit. Null tag: a plain receipt, deleted
// once the commit's answer came.
GoodsMove run_move(const std::string& statement, const ReceiptTag* tag) {
  GoodsMove move;
  if (!db) return move;
  // Read while the connection lives; settling needs it to see whether the old session still runs.
  move.connection_id = mysql_thread_id(db);
  if (!db_execute("begin")) return move;
  if (!statement.empty() && (!db_execute(statement) || db_affected_rows() != 1)) {
    roll_back();
    return move;
  }
  move.receipt = new_receipt();
  const std::string insert =
      tag ? tagged_receipt_insert(move.receipt, *tag) : "insert into moveReceipt (receipt) values ('" + move.receipt + "')";
  if (!db_execute(insert) || (tag && db_affected_rows() != 1)) {
    // Read before the rollback, which would replace the error number with its own result.
    const unsigned int error = db ? mysql_errno(db) : 0;
    if (tag && (error == ER_NO_SUCH_TABLE || error == ER_BAD_FIELD_ERROR)) {
      static std::atomic<bool> told{false};
      if (!told.exchange(true))
        writelog("The database's table moveReceipt lacks what a move of goods needs: no goods move through it "
                 "until db/schema.sql is loaded again");
    }
    // Without the receipts' table (an older schema) a plain move still counts; any other
    // failure undoes it.
    if (tag || !db || error != ER_NO_SUCH_TABLE) {
      roll_back();
      return move;
    }
    // An empty receipt marks that there is no row to delete or look up later.
    move.receipt.clear();
  }
  move.receipt_kept = tag != nullptr;
  if (db_execute("commit")) {
    move.outcome = MoveOutcome::done;
    if (tag) {
      durable_step("claim");
      durable_step(("claim " + tag->kind).c_str());  // a test's kill after a claim of one kind
    }
    if (!move.receipt.empty() && !tag) db_execute("delete from moveReceipt where receipt='" + move.receipt + "'");
    return move;
  }
  // With db still set the commit was refused; with db null its answer was lost and it may have
  // gone through.
  if (db) {
    roll_back();
    return move;
  }
  move.outcome = MoveOutcome::unknown;
  if (move.receipt.empty())
    writelog("A move of goods lost its commit's answer and has no receipt to tell: taken for failed: %s",
             statement.c_str());
  return move;
}

}  // namespace

const std::string& receipt_stem() {
  static const std::string stem = platform::random_hex(12).value_or("norandom");
  return stem;
}

// A name no other move of any server has: random, with a count behind it.
std::string new_receipt() {
  static std::atomic<uint64_t> count{0};
  return receipt_stem() + "-" + std::to_string(++count);
}

GoodsMove run_goods_move(const std::string& statement) { return run_move(statement, nullptr); }

GoodsMove run_tagged_move(const std::string& statement, const ReceiptTag& tag) { return run_move(statement, &tag); }

MoveOutcome settle_goods_move(const GoodsMove& move) {
  if (move.outcome != MoveOutcome::unknown) return move.outcome;
  if (move.receipt.empty()) return MoveOutcome::not_done;
  if (!db) return MoveOutcome::unknown;
  // While the database still runs the old connection, its commit may yet come.
  std::optional<DbRows> old = db_query("select count(*) from information_schema.processlist where id=" +
                                       std::to_string(move.connection_id));
  // This comes before the receipt is looked for: a count of 0 receipts proves nothing while the
  // old session could still commit. An unreadable count is taken as 1, still running.
  if (!old || !old->next() || old->int_column(0, 0, INT64_MAX).value_or(1) != 0) return MoveOutcome::unknown;
  std::optional<DbRows> found =
      db_query("select count(*) from moveReceipt where receipt='" + move.receipt + "'");
  if (!found || !found->next()) return MoveOutcome::unknown;
  const std::optional<int64_t> n = found->int_column(0, 0, INT64_MAX);
  if (!n) return MoveOutcome::unknown;
  if (*n == 0) return MoveOutcome::not_done;
  // Once the receipt is deleted, settling the same move again would answer not_done, so the first
  // answer must be used.
  if (!move.receipt_kept) db_execute("delete from moveReceipt where receipt='" + move.receipt + "'");
  return MoveOutcome::done;
}

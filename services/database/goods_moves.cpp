#include "services/database/goods_moves.h"

#include <mysql.h>
#include <mysqld_error.h>

#include <atomic>
#include <optional>

#include "common/log.h"
#include "platform/secure_random.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"

namespace {

// A name no other move of any server has: random, with a count behind it.
std::string new_receipt() {
  static const std::string stem = platform::random_hex(12).value_or("norandom");
  static std::atomic<uint64_t> count{0};
  return stem + "-" + std::to_string(++count);
}

void roll_back() {
  if (db) db_execute("rollback");
}

}  // namespace

GoodsMove run_goods_move(const std::string& statement) {
  GoodsMove move;
  if (!db) return move;
  move.connection_id = mysql_thread_id(db);
  if (!db_execute("begin")) return move;
  if (!db_execute(statement) || db_affected_rows() != 1) {
    roll_back();
    return move;
  }
  move.receipt = new_receipt();
  if (!db_execute("insert into moveReceipt (receipt) values ('" + move.receipt + "')")) {
    // Without the receipts' table (an older schema) the move still counts; any other
    // failure undoes it.
    if (!db || mysql_errno(db) != ER_NO_SUCH_TABLE) {
      roll_back();
      return move;
    }
    move.receipt.clear();
  }
  if (db_execute("commit")) {
    move.outcome = MoveOutcome::done;
    if (!move.receipt.empty()) db_execute("delete from moveReceipt where receipt='" + move.receipt + "'");
    return move;
  }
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

MoveOutcome settle_goods_move(const GoodsMove& move) {
  if (move.outcome != MoveOutcome::unknown) return move.outcome;
  if (move.receipt.empty()) return MoveOutcome::not_done;
  if (!db) return MoveOutcome::unknown;
  // While the database still runs the old connection, its commit may yet come.
  std::optional<DbRows> old = db_query("select count(*) from information_schema.processlist where id=" +
                                       std::to_string(move.connection_id));
  if (!old || !old->next() || old->int_column(0, 0, INT64_MAX).value_or(1) != 0) return MoveOutcome::unknown;
  std::optional<DbRows> found =
      db_query("select count(*) from moveReceipt where receipt='" + move.receipt + "'");
  if (!found || !found->next()) return MoveOutcome::unknown;
  const std::optional<int64_t> n = found->int_column(0, 0, INT64_MAX);
  if (!n) return MoveOutcome::unknown;
  if (*n == 0) return MoveOutcome::not_done;
  db_execute("delete from moveReceipt where receipt='" + move.receipt + "'");
  return MoveOutcome::done;
}

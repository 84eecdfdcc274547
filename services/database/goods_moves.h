#pragma once
// Moves of goods through the database: a statement that must change exactly one row for an
// item or a purchase to change hands (a waiting item claimed for a character, a purchase
// request taken, a delivery written). Each runs on the database's thread in a transaction
// with a receipt row of its own (table moveReceipt), so that when the connection breaks
// before the commit's answer comes, the server can still tell whether the move happened:
// the receipt is there exactly when it did. A move is therefore never repeated when it
// might have happened (nothing is given twice) and never taken for failed when it did
// happen (nothing is lost).
//
// A database without the receipts' table (one set up from an older db/schema.sql) moves
// goods all the same; a broken commit there is taken for failed, and logged.
#include <cstdint>
#include <string>

enum class MoveOutcome {
  done,      // the row changed hands
  not_done,  // nothing changed (no such row, taken already, refused)
  unknown,   // the connection broke at the commit: settle it once connected again
};

struct GoodsMove {
  MoveOutcome outcome = MoveOutcome::not_done;
  std::string receipt;          // for settling an unknown outcome
  uint64_t connection_id = 0;   // the connection that ran it
  bool receipt_kept = false;    // a tagged move's receipt stays after the commit
};

// A receipt that outlives its transaction: the move it names is half done (the database's
// side) until the server settles it (receipts.h of the social features). It names the
// server that made it, the kind of move and the row the move claimed.
struct ReceiptTag {
  std::string server;
  std::string kind;
  int row = 0;
  // An SQL condition the receipt is written under (the claimed row still exists), or empty.
  std::string only_if;
};

// On the database's thread: runs the statement as a move.
GoodsMove run_goods_move(const std::string& statement);
// The same with a receipt that stays after the commit, tagged. An empty statement claims by
// the receipt alone: no two receipts name the same kind and row, so the move happens when
// the receipt can be written. Needs the receipts' table with its tag columns: without them
// the move does not happen (logged), since it could not be settled.
GoodsMove run_tagged_move(const std::string& statement, const ReceiptTag& tag);
// This run's receipts begin with this (a random stem): start-up settles only the others.
const std::string& receipt_stem();
// A new receipt name of this run.
std::string new_receipt();
// On the database's thread: what became of a move whose outcome was unknown (a tagged
// move's receipt stays: the move is still to be settled). Unknown
// still while there is no connection or while the database still runs the old
// connection (its commit may yet come).
MoveOutcome settle_goods_move(const GoodsMove& move);

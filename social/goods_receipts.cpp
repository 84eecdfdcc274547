#include "social/goods_receipts.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "actions/deliveries.h"
#include "common/config.h"
#include "common/crash_points.h"
#include "common/log.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "platform/state_store.h"
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/players_online.h"
#include "social/receipt_ledger.h"
#include "world/creatures/player.h"

namespace {

// A job carries at most this many moves; the rest wait for the next second.
constexpr size_t MOST_MOVES_A_JOB = 100;

struct Received {
  ReceivedMove move;
  uint64_t gathered = 0;  // the ledger generation that first held it (0: none yet)
  bool on_disk = false;
  bool earlier_run = false;  // read from the ledger at start-up
};

struct Sent {
  SentMove move;
  uint64_t gathered = 0;
  bool on_disk = false;
  bool written = false;           // the delivery row is in the database
  uint64_t removal_gathered = 0;  // the first ledger generation without it
  bool removal_on_disk = false;
  bool held = false;        // refused and could not be given back: left for the next start
  bool earlier_run = false;
  std::function<void(bool)> told;
};

std::vector<Received> received;
std::vector<ReceivedMove> undos;
std::vector<Sent> sent;
// Claims start-up left claimed, and the lines of the ledger on disk that could not be read
// while the claims they may hold are not known yet (receipt_ledger.h).
std::vector<ReceivedMove> held;
int unread_lines = 0;
bool must_gather = false;
bool ledger_changed = false;  // since the last gather: a move settled, written or given back
uint64_t generation = 0;
bool earlier_runs_settled = false;
bool job_running = false;

std::string ledger_path() { return get_server_dir_path("etc", "receipts.txt"); }

bool files_written_at_once() { return !platform::state_store_open(); }

// --- On the database's thread ---

enum class Step {
  done,     // carried out now
  gone,     // the receipt was gone: carried out before
  lost,     // not carried out, the connection lost: to try again
  refused,  // not carried out, a statement refused: to try again after a pause
};

Step failed_step() { return db ? Step::refused : Step::lost; }

// Deletes the receipt and, when it was there, runs the statements, in one transaction.
Step with_receipt_deleted(const std::string& receipt, const std::vector<std::string>& statements,
                          const char* step_name) {
  if (!db || !db_execute("begin")) return Step::lost;
  if (!db_execute("delete from moveReceipt where receipt='" + receipt + "'")) {
    const Step step = failed_step();
    if (db) db_execute("rollback");
    return step;
  }
  if (db_affected_rows() != 1) {
    db_execute("rollback");
    return Step::gone;
  }
  for (const std::string& statement : statements) {
    if (!db_execute(statement)) {
      const Step step = failed_step();
      if (db) db_execute("rollback");
      return step;
    }
  }
  if (!db_execute("commit")) {
    const Step step = failed_step();
    if (db) db_execute("rollback");
    return step;  // the next try finds the receipt, or finds it gone
  }
  durable_step(step_name);
  return Step::done;
}

// What settles a move into the files once they hold it.
std::vector<std::string> settling_statements(const ReceivedMove& m) {
  if (m.kind == RECEIPT_PURCHASE) return {"delete from pmerchbuyreq where pNr=" + std::to_string(m.row)};
  return {};
}

// What puts the claimed row back for a later claim.
std::vector<std::string> undoing_statements(const ReceivedMove& m) {
  const std::string row = std::to_string(m.row);
  if (m.kind == RECEIPT_MAIL) return {"update attachment set attReceived=0 where attNr=" + row + " and attReceived=1"};
  if (m.kind == RECEIPT_DELIVERY) return {"update delivery set delReceived=0 where delNr=" + row + " and delReceived=1"};
  return {};  // a purchase request stays in its table until its sale is settled
}

Step settle(const ReceivedMove& m) {
  const Step step = with_receipt_deleted(m.receipt, settling_statements(m), "settle");
  if (step == Step::done) writelog("receipt %s settled: %s %d is in the saved files", m.receipt.c_str(), m.kind.c_str(), m.row);
  return step;
}

Step undo(const ReceivedMove& m) {
  const Step step = with_receipt_deleted(m.receipt, undoing_statements(m), "undo");
  if (step == Step::done) writelog("receipt %s undone: %s %d waits again", m.receipt.c_str(), m.kind.c_str(), m.row);
  return step;
}

enum class SendOutcome { written, refused, lost };

// A move out of the files with its item's text, written on the loop: the text form asks
// the item definitions, which the staff may reload while the database's thread works.
struct Sending {
  SentMove move;
  std::string item_text;
};

SendOutcome write_sent(const Sending& sending, const std::string& server) {
  const SentMove& m = sending.move;
  const std::string& item = sending.item_text;
  if (!db || !db_execute("begin")) return SendOutcome::lost;
  auto failed = [] {
    if (!db) return SendOutcome::lost;
    db_execute("rollback");
    return SendOutcome::refused;
  };
  // Written already by a try whose commit lost its answer.
  std::optional<DbRows> found = db_query("select count(*) from moveReceipt where receipt='" + m.receipt + "'");
  if (!found || !found->next()) {
    if (db) db_execute("rollback");
    return SendOutcome::lost;
  }
  if (found->int_column(0, 0, 1).value_or(0) == 1) {
    db_execute("rollback");
    return SendOutcome::written;
  }
  if (!db_execute("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) values "
                  "(0,'" + db_escape(m.account) + "',1,'','" + db_escape(item) + "'," +
                  std::to_string(m.quantity) + ",0)") ||
      !db_execute("insert into moveReceipt (receipt, server, kind) values ('" + m.receipt + "','" + db_escape(server) +
                  "','" + RECEIPT_SENT + "')"))
    return failed();
  if (!db_execute("commit")) return failed();
  durable_step("send");
  writelog("receipt %s written: %d of %s for account %s", m.receipt.c_str(), m.quantity, item.c_str(),
           m.account.c_str());
  return SendOutcome::written;
}

Step clean(const std::string& receipt) {
  if (!db) return Step::lost;
  if (!db_execute("delete from moveReceipt where receipt='" + receipt + "' and kind='" + RECEIPT_SENT + "'"))
    return failed_step();
  durable_step("clean");
  return Step::done;
}

// The receipts this server's earlier runs left: settled by the ledger they left.
struct EarlierSettlement {
  bool complete = false;
  std::set<std::string> sent_found;  // outbox moves whose row was written
  std::vector<ReceivedMove> held;    // left claimed, neither settled nor undone
};

// What the ledger on disk says of the earlier runs' claims.
struct LedgerOnDisk {
  std::set<std::string> in_ledger, outbox, held;
  bool unread = false;  // lines that could not be read: any claim it does not name may be theirs
};

EarlierSettlement settle_earlier_runs(const LedgerOnDisk& ledger, const std::string& server) {
  EarlierSettlement out;
  std::optional<DbRows> rows =
      db_query("select receipt, kind, rowNr from moveReceipt where server='" + db_escape(server) +
               "' and kind is not null and receipt not like '" + receipt_stem() + "-%'");
  if (!rows) return out;
  std::vector<ReceivedMove> found;
  while (rows->next()) {
    const std::string receipt = rows->text(0), kind = rows->text(1);
    const std::optional<int64_t> row = rows->int_column(2, 0, INT32_MAX);
    if (kind == RECEIPT_SENT) {
      if (ledger.outbox.count(receipt))
        out.sent_found.insert(receipt);
      else if (clean(receipt) != Step::done)
        return out;
    } else if (is_into_files_kind(kind) && row) {
      found.push_back({receipt, kind, static_cast<int>(*row)});
    }
  }
  for (const ReceivedMove& m : found) {
    const bool named = ledger.in_ledger.count(m.receipt) != 0;
    // A claim a line that could not be read may hold stays as it is: undone, it would give
    // its goods a second time; settled, it could lose them.
    if (ledger.held.count(m.receipt) || (ledger.unread && !named)) {
      out.held.push_back(m);
      continue;
    }
    const Step step = named ? settle(m) : undo(m);
    if (step != Step::done && step != Step::gone) return out;
  }
  out.complete = true;
  return out;
}

// --- On the loop ---

ReceiptLedger ledger_now() {
  ReceiptLedger l;
  for (const Received& r : received) l.received.push_back(r.move);
  for (const Sent& s : sent)
    if (!s.written) l.sent.push_back(s.move);
  l.held = held;
  l.unread = unread_lines;
  return l;
}

template <class T>
T* find_move(std::vector<T>& moves, const std::string& receipt) {
  for (T& m : moves)
    if (m.move.receipt == receipt) return &m;
  return nullptr;
}

template <class T>
void erase_move(std::vector<T>& moves, const std::string& receipt) {
  moves.erase(std::remove_if(moves.begin(), moves.end(), [&](const T& m) { return m.move.receipt == receipt; }),
              moves.end());
}

void settle_earlier_runs_job() {
  LedgerOnDisk ledger;
  for (const Received& r : received)
    if (r.earlier_run) ledger.in_ledger.insert(r.move.receipt);
  for (const Sent& s : sent)
    if (s.earlier_run) ledger.outbox.insert(s.move.receipt);
  for (const ReceivedMove& m : held) ledger.held.insert(m.receipt);
  ledger.unread = unread_lines > 0;
  job_running = ask_database<EarlierSettlement>(
      "settle earlier receipts",
      [ledger, server = server_config.get("server_id")] { return settle_earlier_runs(ledger, server); },
      [](std::optional<EarlierSettlement> result) {
        job_running = false;
        if (!result || !result->complete) return;
        // Those the database no longer holds were settled or undone by a person.
        held = result->held;
        for (const ReceivedMove& m : held)
          writelog("receipt %s left claimed: %s %d may be in the saved files already, and a line of %s that could "
                   "not be read may have held it; it is neither settled nor undone",
                   m.receipt.c_str(), m.kind.c_str(), m.row, ledger_path().c_str());
        // The ledger names them from the next save point on, in place of the lines.
        if (unread_lines > 0) must_gather = true;
        unread_lines = 0;
        // Each was settled or undone now, or before: none stands in the database.
        received.erase(std::remove_if(received.begin(), received.end(), [](const Received& r) { return r.earlier_run; }),
                       received.end());
        for (Sent& s : sent) {
          if (!s.earlier_run) continue;
          s.earlier_run = false;
          if (result->sent_found.count(s.move.receipt)) s.written = true;
        }
        earlier_runs_settled = true;
        ledger_changed = true;
        writelog("The moves of goods that earlier runs left are settled.");
      });
}

// What one job carries out, and what it found.
struct Work {
  std::vector<ReceivedMove> to_settle, to_undo;
  std::vector<Sending> to_send;
  std::vector<std::string> to_clean;
};
struct Found {
  std::vector<Step> settled, undone, cleaned;
  std::vector<SendOutcome> sends;
};

Work work_due() {
  Work w;
  for (const Received& r : received)
    if (r.on_disk && w.to_settle.size() < MOST_MOVES_A_JOB) w.to_settle.push_back(r.move);
  for (const ReceivedMove& u : undos)
    if (w.to_undo.size() < MOST_MOVES_A_JOB) w.to_undo.push_back(u);
  for (const Sent& s : sent) {
    if (s.on_disk && !s.written && !s.held && w.to_send.size() < MOST_MOVES_A_JOB)
      w.to_send.push_back({s.move, s.move.item.str()});
    if (s.written && s.removal_on_disk && w.to_clean.size() < MOST_MOVES_A_JOB) w.to_clean.push_back(s.move.receipt);
  }
  return w;
}

Found carry_out(const Work& w, const std::string& server) {
  Found f;
  for (const ReceivedMove& m : w.to_settle) f.settled.push_back(db ? settle(m) : Step::lost);
  for (const ReceivedMove& m : w.to_undo) f.undone.push_back(db ? undo(m) : Step::lost);
  for (const Sending& m : w.to_send) f.sends.push_back(write_sent(m, server));
  for (const std::string& r : w.to_clean) f.cleaned.push_back(clean(r));
  return f;
}

bool carried_out(Step s) { return s == Step::done || s == Step::gone; }

// While the database refuses a settling statement (a right taken away, a table gone), it
// is tried again after a pause that doubles up to a minute, and said once.
int64_t refusal_pause_ms = 0;
int64_t next_try_ms = 0;

void pause_after_refusals(const Found& f) {
  auto refused = [](const std::vector<Step>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](Step s) { return s == Step::refused; });
  };
  if (!refused(f.settled) && !refused(f.undone) && !refused(f.cleaned)) {
    if (refusal_pause_ms) writelog("The database settles the moves of goods again.");
    refusal_pause_ms = 0;
    return;
  }
  if (!refusal_pause_ms)
    writelog("The database refuses to settle moves of goods; they are kept and tried again, at most once a minute.");
  refusal_pause_ms = std::min<int64_t>(std::max<int64_t>(refusal_pause_ms * 2, 1000), 60000);
  next_try_ms = platform::now_ms() + refusal_pause_ms;
}

void tell(Sent& s, bool written) {
  if (!s.told) return;
  const std::function<void(bool)> told = std::move(s.told);
  s.told = nullptr;
  told(written);
}

void sent_refused(const SentMove& m) {
  Sent* s = find_move(sent, m.receipt);
  if (!s) return;
  if (!give_to_named_player(m.character, m.item, m.quantity, "goods refused by the database")) {
    s->held = true;
    writelog("receipt %s: the database refused %d of %s for account %s and they cannot be given back to %s: kept "
             "in the ledger until the next start",
             m.receipt.c_str(), m.quantity, m.item.str().c_str(), m.account.c_str(), m.character.c_str());
    return;
  }
  writelog("receipt %s: the database refused %d of %s for account %s: given back to %s", m.receipt.c_str(),
           m.quantity, m.item.str().c_str(), m.account.c_str(), m.character.c_str());
  const std::function<void(bool)> told = std::move(s->told);
  erase_move(sent, m.receipt);
  must_gather = true;  // the goods are back with the character
  if (told) told(false);
}

void take_found(const Work& w, const Found& f) {
  ledger_changed = true;
  for (size_t i = 0; i < f.settled.size(); ++i)
    if (carried_out(f.settled[i])) erase_move(received, w.to_settle[i].receipt);
  for (size_t i = 0; i < f.undone.size(); ++i)
    if (carried_out(f.undone[i]))
      undos.erase(std::remove_if(undos.begin(), undos.end(),
                                 [&](const ReceivedMove& u) { return u.receipt == w.to_undo[i].receipt; }),
                  undos.end());
  for (size_t i = 0; i < f.sends.size(); ++i) {
    if (f.sends[i] == SendOutcome::refused) {
      sent_refused(w.to_send[i].move);
    } else if (f.sends[i] == SendOutcome::written) {
      if (Sent* s = find_move(sent, w.to_send[i].move.receipt)) {
        s->written = true;
        if (files_written_at_once()) s->removal_on_disk = true;
        tell(*s, true);
      }
    }
  }
  for (size_t i = 0; i < f.cleaned.size(); ++i)
    if (carried_out(f.cleaned[i])) erase_move(sent, w.to_clean[i]);
  pause_after_refusals(f);
}

}  // namespace

ReceiptTag claim_tag(const std::string& server, const char* kind, int row) {
  ReceiptTag tag;
  tag.server = server;
  tag.kind = kind;
  tag.row = row;
  if (std::string(kind) == RECEIPT_PURCHASE) tag.only_if = "exists (select 1 from pmerchbuyreq where pNr=" + std::to_string(row) + ")";
  return tag;
}

void goods_received(const GoodsMove& claim, const char* kind, int row) {
  Received r;
  r.move = {claim.receipt, kind, row};
  r.on_disk = files_written_at_once();
  received.push_back(std::move(r));
  must_gather = true;
}

void goods_not_received(const GoodsMove& claim, const char* kind, int row) {
  undos.push_back({claim.receipt, kind, row});
}

bool add_delivery(int slot, const Item& item, int qty, std::function<void(bool)> written) {
  const Player* p = in_game_player(slot);
  if (!p || qty < 1 || database_state() != DatabaseState::connected) return false;
  const auto waiting = std::count_if(sent.begin(), sent.end(), [&](const Sent& s) {
    return !s.written && s.move.character == p->name;
  });
  if (waiting >= MOST_SENDINGS_WAITING) return false;
  Sent s;
  s.move = {new_receipt(), p->name, p->account_name, item, qty};
  s.on_disk = files_written_at_once();
  s.told = std::move(written);
  sent.push_back(std::move(s));
  must_gather = true;
  return true;
}

bool receipts_must_be_gathered() { return must_gather; }

uint64_t gather_receipts(bool& fresh) {
  ++generation;
  fresh = false;
  for (Received& r : received) {
    if (r.gathered) continue;
    r.gathered = generation;
    fresh = true;
  }
  for (Sent& s : sent) {
    if (!s.gathered) {
      s.gathered = generation;
      fresh = true;
    }
    if (s.written && !s.removal_gathered) s.removal_gathered = generation;
  }
  must_gather = false;
  ledger_changed = false;
  platform::save_state_file(ledger_path(), ledger_text(ledger_now()), false, true);
  return generation;
}

void receipts_on_disk(uint64_t on_disk) {
  for (Received& r : received)
    if (r.gathered && r.gathered <= on_disk) r.on_disk = true;
  for (Sent& s : sent) {
    if (s.gathered && s.gathered <= on_disk) s.on_disk = true;
    if (s.removal_gathered && s.removal_gathered <= on_disk) s.removal_on_disk = true;
  }
}

namespace {

// The moves an earlier run's ledger holds: on disk already, and settled before this run's.
template <class Move, class Kept>
void keep_earlier_runs_moves(const std::vector<Move>& moves, std::vector<Kept>& into) {
  for (const Move& m : moves) {
    Kept k;
    k.move = m;
    k.on_disk = true;
    k.earlier_run = true;
    into.push_back(std::move(k));
  }
}

}  // namespace

bool load_receipts() {
  received.clear();
  undos.clear();
  sent.clear();
  held.clear();
  unread_lines = 0;
  earlier_runs_settled = false;
  const std::optional<std::string> text = platform::read_state_file(ledger_path());
  if (!text) return true;
  int bad_lines = 0;
  const std::optional<ReceiptLedger> ledger = read_ledger(*text, bad_lines);
  if (!ledger) {
    writelog("CANNOT START: %s is not a ledger of receipts: the moves of goods it names could not be settled. "
             "Restore it from a backup.",
             ledger_path().c_str());
    return false;
  }
  if (bad_lines)
    writelog("%s: %d lines cannot be read: the claims they may hold are neither settled nor undone",
             ledger_path().c_str(), bad_lines);
  keep_earlier_runs_moves(ledger->received, received);
  keep_earlier_runs_moves(ledger->sent, sent);
  held = ledger->held;
  unread_lines = std::min(ledger->unread, INT32_MAX - bad_lines) + bad_lines;
  return true;
}

void keep_settling_receipts() {
  if (job_running || database_state() != DatabaseState::connected) return;
  if (refusal_pause_ms && platform::now_ms() < next_try_ms) return;
  if (!earlier_runs_settled) return settle_earlier_runs_job();
  auto work = std::make_shared<Work>(work_due());
  if (work->to_settle.empty() && work->to_undo.empty() && work->to_send.empty() && work->to_clean.empty()) return;
  job_running = ask_database<Found>(
      "settle receipts", [work, server = server_config.get("server_id")] { return carry_out(*work, server); },
      [work](std::optional<Found> found) {
        job_running = false;
        if (found) take_found(*work, *found);
      });
}

bool settle_receipts_before_exit() {
  constexpr int MOST_ROUNDS = 4, ROUND_MS = 2000;
  for (int round = 0; round < MOST_ROUNDS; ++round) {
    const size_t before = unsettled_receipts();
    const bool earlier = earlier_runs_settled;
    keep_settling_receipts();
    if (!job_running) break;  // nothing due, or no database
    finish_database_jobs(ROUND_MS);
    if (job_running || (unsettled_receipts() == before && earlier_runs_settled == earlier)) break;
  }
  return ledger_changed || must_gather;
}

size_t unsettled_receipts() { return received.size() + undos.size() + sent.size(); }

#include "social/priority_mail.h"

#include <array>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "social/goods_receipts.h"
#include "social/receipt_ledger.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/text_lines.h"

namespace {

// A flood of rows is handed out over later minutes rather than holding up the loop.
constexpr int MOST_ROWS_A_RUN = 50;
// The rows said to wait as they stand, remembered with their texts so that each is said
// once as it stands; past this many the oldest is forgotten (and said again should it
// still wait).
constexpr size_t MOST_WAITING_ROWS_SAID = 1024;

// A table whose rows hold goods for a character, with its receipt's kind.
struct GoodsTable {
  const char* name;
  const char* received;  // the column set once the goods are taken
  const char* number;    // the row's number
  const char* kind;
};
constexpr GoodsTable ATTACHMENTS{"attachment", "attReceived", "attNr", RECEIPT_MAIL};
constexpr GoodsTable DELIVERIES{"delivery", "delReceived", "delNr", RECEIPT_DELIVERY};

// A waiting row as the database holds it: texts, read on the loop.
struct WaitingRow {
  const GoodsTable* table = nullptr;
  int number = 0;
  std::string item_text, quantity_text;
  std::string from;
};

// A row to claim for the character, with what it gives, and the claim once made.
struct ClaimedRow {
  WaitingRow row;
  MailGoods goods;
  GoodsMove claim;
};

// On the database's thread: the waiting rows of a select (item text, quantity text, number
// and, given `from` as "", the sender). Nothing when the select failed; the failure is
// logged.
std::optional<std::vector<WaitingRow>> read_waiting(const std::string& sql, const GoodsTable& table,
                                                    const char* from) {
  std::optional<DbRows> rows = db_query(sql);
  if (!rows) {
    writelog("check mail: select failed: %s", sql.c_str());
    return std::nullopt;
  }
  std::vector<WaitingRow> out;
  while (rows->next()) {
    const std::optional<int64_t> number = rows->int_column(2, INT_MIN, INT_MAX);
    if (!number) continue;
    WaitingRow w;
    w.table = &table;
    w.number = static_cast<int>(*number);
    w.item_text = rows->text(0);
    w.quantity_text = rows->text(1);
    w.from = *from ? from : rows->text(3);
    out.push_back(std::move(w));
  }
  return out;
}

// On the database's thread: what waits for the character on the server, unclaimed.
std::vector<WaitingRow> read_rows_waiting(const std::string& character, const std::string& server_id) {
  const std::string name = db_escape(character);
  const std::string server = db_escape(server_id);
  const std::string limit = " limit " + std::to_string(MOST_ROWS_A_RUN);
  std::vector<WaitingRow> out;
  const std::optional<std::vector<WaitingRow>> attachments = read_waiting(
      "select attItem, attQty, attNr, mailFrom from mail, attachment where mailNr=attMailNr and attReceived=0 and "
      "binary mailTo='" + name + "' and mailServer='" + server + "' and mailPriority=1 order by attNr" + limit,
      ATTACHMENTS, "");
  if (!attachments) return out;
  out = *attachments;
  const std::optional<std::vector<WaitingRow>> deliveries = read_waiting(
      "select delItem, delQty, delNr from delivery where delServer='" + server +
          "' and delToIsAccount=0 and binary delTo='" + name + "' and delReceived=0 order by delNr" + limit,
      DELIVERIES, "the delivery bot");
  if (deliveries) out.insert(out.end(), deliveries->begin(), deliveries->end());
  return out;
}

// On the database's thread: marks the row received, as a move of goods with a receipt
// that stays until the item is saved with the character; logged when it did not happen.
GoodsMove claim(const WaitingRow& w, const std::string& server) {
  const GoodsTable& t = *w.table;
  GoodsMove move = run_tagged_move(sprintf_to_string("update %s set %s=1 where %s=%d and %s=0", t.name, t.received,
                                                     t.number, w.number, t.received),
                                   claim_tag(server, t.kind, w.number));
  if (move.outcome == MoveOutcome::not_done) writelog("check mail: %s %d not marked received", t.name, w.number);
  return move;
}

// The rows said to wait: table, number, item text and quantity text; oldest first.
using SaidRow = std::tuple<std::string, int, std::string, std::string>;
std::set<SaidRow> said;
std::deque<SaidRow> said_order;

// A row that cannot be handed out as it stands waits, unclaimed, for whoever writes the
// rows to mend it; said once as it stands.
void leave_waiting(const WaitingRow& w, const std::string& why) {
  SaidRow key{w.table->name, w.number, w.item_text, w.quantity_text};
  if (!said.insert(key).second) return;
  said_order.push_back(std::move(key));
  if (said_order.size() > MOST_WAITING_ROWS_SAID) {
    said.erase(said_order.front());
    said_order.pop_front();
  }
  writelog("check mail: %s %d waits as it stands: %s", w.table->name, w.number, why.c_str());
}

// Gives the claimed row's item and tells the player where it came from.
void hand_out(int slot, const ClaimedRow& c) {
  net.sckSend(slot, "M You have received a priority item from %s: %s (qty %d)", c.row.from.c_str(),
              wl.get_full_name(c.goods.item).c_str(), c.goods.quantity);
  give_item(slot, c.goods.item, c.goods.quantity, false);
}

// A claim known to have happened: the item to the player when he is still the one in the
// game (its receipt settled once he is saved with it), else the row waits again for his
// next login.
void deliver(int slot, const std::string& name, const ClaimedRow& c) {
  const Player* p = in_game_player(slot);
  if (!p || p->name != name) return goods_not_received(c.claim, c.row.table->kind, c.row.number);
  hand_out(slot, c);
  goods_received(c.claim, c.row.table->kind, c.row.number);
}

std::array<bool, MAX_PLAYERS> check_running{};

// The second step: the rows that give something claimed on the database's thread, each
// given once its claim is known to have happened.
void claim_rows(int slot, const std::string& name, std::vector<ClaimedRow> rows) {
  auto claimed = std::make_shared<std::vector<ClaimedRow>>(std::move(rows));
  check_running[static_cast<size_t>(slot)] = submit_database_job(
      "mail claimed",
      [claimed, server = server_config.get("server_id")] {
        for (ClaimedRow& c : *claimed) c.claim = claim(c.row, server);
      },
      [slot, name, claimed](bool reached) {
        check_running[static_cast<size_t>(slot)] = false;
        if (!reached) return;
        TraceScope trace("check mail");
        for (const ClaimedRow& c : *claimed) {
          trace.log("claimed a row: i=%s q=%d f=%s nr=%d", c.row.item_text.c_str(), c.goods.quantity,
                    c.row.from.c_str(), c.row.number);
          if (c.claim.outcome == MoveOutcome::done) {
            deliver(slot, name, c);
          } else if (c.claim.outcome == MoveOutcome::unknown) {
            settle_goods_move_later("mail item", c.claim, [slot, name, c](bool done) {
              if (done) deliver(slot, name, c);
            });
          }
        }
      });
}

// A row as it was read, in the trace (its quantity 0 when it is no number).
void trace_found(TraceScope& trace, const WaitingRow& w) {
  if (!tracing_active()) return;
  const int quantity = static_cast<int>(read_whole_number(w.quantity_text, INT_MIN, INT_MAX).value_or(0));
  if (w.table == &ATTACHMENTS)
    trace.log("found a row: i=%s q=%d f=%s at_nr=%d", w.item_text.c_str(), quantity, w.from.c_str(), w.number);
  else
    trace.log("found a row: i=%s q=%d del_nr=%d", w.item_text.c_str(), quantity, w.number);
}

// The first step's answer: each row read as it stands; those that give something are
// claimed. The rows of a run are bounded (MOST_ROWS_A_RUN of each table), and so are its
// trace lines.
void weigh_rows(int slot, const std::string& name, const std::vector<WaitingRow>& rows) {
  TraceScope trace("check mail");
  std::vector<ClaimedRow> to_claim;
  for (const WaitingRow& w : rows) {
    trace_found(trace, w);
    std::string why;
    if (std::optional<MailGoods> goods = read_mail_goods(w.item_text, w.quantity_text, why))
      to_claim.push_back({w, *goods, GoodsMove()});
    else
      leave_waiting(w, why);
  }
  if (!to_claim.empty()) claim_rows(slot, name, std::move(to_claim));
}

}  // namespace

std::optional<MailGoods> read_mail_goods(const std::string& item_text, const std::string& quantity_text,
                                         std::string& why) {
  const std::optional<int64_t> quantity = read_whole_number(quantity_text, 1, INT_MAX);
  if (!quantity) {
    why = "its quantity [" + one_line(quantity_text) + "] is no whole number from 1 to " + std::to_string(INT_MAX);
    return std::nullopt;
  }
  MailGoods goods{Item(item_text), static_cast<int>(*quantity)};
  if (!goods.item.isValid() || !wl.get_def(goods.item)) {
    why = "its item [" + one_line(item_text) + "] is none this server knows";
    return std::nullopt;
  }
  // The bank's mark would put the item in his bank unasked, past the pack's own limits.
  if (is_in_bank(goods.item)) {
    why = "its item [" + one_line(item_text) + "] carries the bank's mark";
    return std::nullopt;
  }
  // The files hold an item a line: a control byte in its name would break its line.
  for (const char c : goods.item.name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      why = "its item's name holds a control byte";
      return std::nullopt;
    }
  }
  return goods;
}

void check_mail(int slot) {
  Player* p = in_game_player(slot);
  if (!p || check_running[static_cast<size_t>(slot)] || database_state() != DatabaseState::connected) return;
  // One held in the stocks takes nothing: his goods wait in the database until he is free.
  if (p->get_health(HN_IN_STOCKS) != 0) return;
  const std::string name = p->name;
  check_running[static_cast<size_t>(slot)] = ask_database<std::vector<WaitingRow>>(
      "check mail", [name, server = server_config.get("server_id")] { return read_rows_waiting(name, server); },
      [slot, name](std::optional<std::vector<WaitingRow>> rows) {
        check_running[static_cast<size_t>(slot)] = false;
        const Player* q = in_game_player(slot);
        if (!rows || !q || q->name != name) return;
        weigh_rows(slot, name, *rows);
      });
}

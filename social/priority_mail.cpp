#include "social/priority_mail.h"

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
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

namespace {

// A flood of rows is handed out over later minutes rather than holding up the loop.
constexpr int MOST_ROWS_A_RUN = 50;

struct WaitingItem {
  int number = 0;
  std::string item_text;
  std::optional<int64_t> quantity;
  std::string sender;  // mail only
};

// The rows of a select: item text, quantity, number and (mail) sender. Nothing when the
// select failed; the failure is logged.
std::optional<std::vector<WaitingItem>> read_waiting(const std::string& sql, bool with_sender) {
  std::optional<DbRows> rows = db_query(sql);
  if (!rows) {
    writelog("check mail: select failed: %s", sql.c_str());
    return std::nullopt;
  }
  std::vector<WaitingItem> out;
  while (rows->next()) {
    const std::optional<int64_t> number = rows->int_column(2, INT_MIN, INT_MAX);
    if (!number) continue;
    WaitingItem w;
    w.number = static_cast<int>(*number);
    w.item_text = rows->text(0);
    w.quantity = rows->int_column(1, 1, INT_MAX);
    if (with_sender) w.sender = rows->text(3);
    out.push_back(std::move(w));
  }
  return out;
}

// A row claimed for the character (or whose claim awaits settling), with where it came from.
struct ClaimedItem {
  WaitingItem row;
  const char* table = "";
  const char* kind = "";  // of its receipt
  std::string from;
  GoodsMove claim;
};

// On the database's thread: marks the row received, as a move of goods with a receipt
// that stays until the item is saved with the character; logged when it did not happen.
GoodsMove claim(const char* table, const char* received, const char* number_column, const char* kind, int number) {
  GoodsMove move = run_tagged_move(sprintf_to_string("update %s set %s=1 where %s=%d and %s=0", table, received,
                                                     number_column, number, received),
                                   claim_tag(kind, number));
  if (move.outcome == MoveOutcome::not_done) writelog("check mail: %s %d not marked received", table, number);
  return move;
}

// On the database's thread: what waits for the character on the server, each row claimed.
std::vector<ClaimedItem> claim_waiting(const std::string& character, const std::string& server_id) {
  std::vector<ClaimedItem> out;
  const std::string name = db_escape(character);
  const std::string server = db_escape(server_id);
  const std::string limit = " limit " + std::to_string(MOST_ROWS_A_RUN);
  const std::optional<std::vector<WaitingItem>> attachments = read_waiting(
      "select attItem, attQty, attNr, mailFrom from mail, attachment where mailNr=attMailNr and attReceived=0 and "
      "binary mailTo='" + name + "' and mailServer='" + server + "' and mailPriority=1 order by attNr" + limit,
      true);
  if (!attachments) return out;
  for (const WaitingItem& w : *attachments) {
    GoodsMove move = claim("attachment", "attReceived", "attNr", RECEIPT_MAIL, w.number);
    if (move.outcome != MoveOutcome::not_done) out.push_back({w, "attachment", RECEIPT_MAIL, w.sender, std::move(move)});
  }
  const std::optional<std::vector<WaitingItem>> deliveries = read_waiting(
      "select delItem, delQty, delNr from delivery where delServer='" + server +
          "' and delToIsAccount=0 and binary delTo='" + name + "' and delReceived=0 order by delNr" + limit,
      false);
  if (!deliveries) return out;
  for (const WaitingItem& w : *deliveries) {
    GoodsMove move = claim("delivery", "delReceived", "delNr", RECEIPT_DELIVERY, w.number);
    if (move.outcome != MoveOutcome::not_done)
      out.push_back({w, "delivery", RECEIPT_DELIVERY, "the delivery bot", std::move(move)});
  }
  return out;
}

// Gives the claimed row's item and tells the player where it came from.
void hand_out(int slot, const ClaimedItem& c) {
  const WaitingItem& w = c.row;
  const Item item(w.item_text);
  if (!w.quantity || !item.isValid() || !wl.get_def(item)) {
    writelog("check mail: %s %d gives nothing: item %s, quantity unusable or item unknown", c.table, w.number,
             w.item_text.c_str());
    return;
  }
  const int qty = static_cast<int>(*w.quantity);
  net.sckSend(slot, "M You have received a priority item from %s: %s (qty %d)", c.from.c_str(),
              wl.get_full_name(item).c_str(), qty);
  give_item(slot, item, qty, false);
}

// A claim known to have happened: the item to the player when he is still the one in the
// game (its receipt settled once he is saved with it), else the row waits again for his
// next login.
void deliver(int slot, const std::string& name, const ClaimedItem& c) {
  const Player* p = in_game_player(slot);
  if (!p || p->name != name) return goods_not_received(c.claim, c.kind, c.row.number);
  hand_out(slot, c);
  goods_received(c.claim, c.kind, c.row.number);
}

std::array<bool, MAX_PLAYERS> check_running{};

}  // namespace

void check_mail(int slot) {
  Player* p = in_game_player(slot);
  if (!p || check_running[static_cast<size_t>(slot)] || database_state() != DatabaseState::connected) return;
  // One held in the stocks takes nothing: his goods wait in the database until he is free.
  if (p->get_health(HN_IN_STOCKS) != 0) return;
  const std::string name = p->name;
  check_running[static_cast<size_t>(slot)] = ask_database<std::vector<ClaimedItem>>(
      "check mail", [name, server = server_config.get("server_id")] { return claim_waiting(name, server); },
      [slot, name](std::optional<std::vector<ClaimedItem>> claimed) {
        check_running[static_cast<size_t>(slot)] = false;
        if (!claimed) return;
        TraceScope trace("check mail");
        for (const ClaimedItem& c : *claimed) {
          trace.log("found a row: i=%s q=%d f=%s nr=%d", c.row.item_text.c_str(),
                    static_cast<int>(c.row.quantity.value_or(0)), c.from.c_str(), c.row.number);
          if (c.claim.outcome == MoveOutcome::done) {
            deliver(slot, name, c);
          } else {
            settle_goods_move_later("mail item", c.claim, [slot, name, c](bool done) {
              if (done) deliver(slot, name, c);
            });
          }
        }
      });
}

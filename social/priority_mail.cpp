#include "social/priority_mail.h"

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
#include "services/database/connection_handle.h"
#include "services/database/queries.h"
#include "services/inventory.h"
#include "services/players_online.h"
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

// Marks the row received; true only when this call did it.
bool claim(const char* table, const char* received, const char* number_column, int number) {
  const bool done = db_execute(sprintf_to_string("update %s set %s=1 where %s=%d and %s=0", table, received,
                                                 number_column, number, received)) &&
                    db_affected_rows() == 1;
  if (!done) writelog("check mail: %s %d not marked received", table, number);
  return done;
}

// Gives the claimed row's item and tells the player where it came from.
void hand_out(int slot, const WaitingItem& w, const char* table, const std::string& from) {
  const Item item(w.item_text);
  if (!w.quantity || !item.isValid() || !wl.get_def(item)) {
    writelog("check mail: %s %d gives nothing: item %s, quantity unusable or item unknown", table, w.number,
             w.item_text.c_str());
    return;
  }
  const int qty = static_cast<int>(*w.quantity);
  net.sckSend(slot, "M You have received a priority item from %s: %s (qty %d)", from.c_str(),
              wl.get_full_name(item).c_str(), qty);
  give_item(slot, item, qty, false);
}

}  // namespace

void check_mail(int slot) {
  const Player* p = in_game_player(slot);
  if (!p || !db) return;
  TraceScope trace("check mail");
  const std::string name = db_escape(p->name);
  const std::string server = db_escape(server_config.get("server_id"));
  const std::string limit = " limit " + std::to_string(MOST_ROWS_A_RUN);
  const std::optional<std::vector<WaitingItem>> attachments = read_waiting(
      "select attItem, attQty, attNr, mailFrom from mail, attachment where mailNr=attMailNr and attReceived=0 and "
      "binary mailTo='" + name + "' and mailServer='" + server + "' and mailPriority=1 order by attNr" + limit,
      true);
  if (!attachments) return;
  for (const WaitingItem& w : *attachments) {
    trace.log("found a row: i=%s q=%d f=%s at_nr=%d", w.item_text.c_str(), static_cast<int>(w.quantity.value_or(0)),
              w.sender.c_str(), w.number);
    if (claim("attachment", "attReceived", "attNr", w.number) && in_game_player(slot))
      hand_out(slot, w, "attachment", w.sender);
  }
  const std::optional<std::vector<WaitingItem>> deliveries = read_waiting(
      "select delItem, delQty, delNr from delivery where delServer='" + server +
          "' and delToIsAccount=0 and binary delTo='" + name + "' and delReceived=0 order by delNr" + limit,
      false);
  if (!deliveries) return;
  for (const WaitingItem& w : *deliveries) {
    trace.log("found a row: i=%s q=%d del_nr=%d", w.item_text.c_str(), static_cast<int>(w.quantity.value_or(0)),
              w.number);
    if (claim("delivery", "delReceived", "delNr", w.number) && in_game_player(slot))
      hand_out(slot, w, "delivery", "the delivery bot");
  }
}

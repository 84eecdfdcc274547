#include "server/database/deliveries.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "server/database/connection.h"
#include "services/database/goods_move_keeper.h"
#include "services/database/player_waits.h"
#include "services/database/queries.h"
#include "services/inventory.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "social/goods_receipts.h"
#include "social/receipt_ledger.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/text_lines.h"

namespace {

// The first waiting rows of the account: those after `after`, when given; only the row of
// that number, when given.
std::optional<DbRows> select_waiting(const std::string& account, size_t most, std::optional<int> after = {},
                                     std::optional<int> number = {}) {
  std::string only;
  if (after) only += sprintf_to_string(" and delNr>%d", *after);
  if (number) only += sprintf_to_string(" and delNr=%d", *number);
  return db_query(sprintf_to_string("select delItem, delQty, delNr from delivery where binary delTo='%s' and "
                                    "delReceived=0 and delToIsAccount=1%s order by delNr limit %zu",
                                    db_escape(account).c_str(), only.c_str(), most));
}

// The row read as a delivery; nothing for a row whose number is unusable.
std::optional<Delivery> read_row(const DbRows& row) {
  const std::optional<int64_t> number = row.int_column(2, INT_MIN, INT_MAX);
  if (!number) return std::nullopt;
  Delivery d;
  d.number = static_cast<int>(*number);
  d.item_text = row.text(0);
  d.quantity = static_cast<int>(row.int_column(1, INT_MIN, INT_MAX).value_or(0));
  return d;
}

// The row marked received, with a receipt that stays until the item is saved with the
// character it was given to.
GoodsMove claim(int number, const std::string& server) {
  return run_tagged_move(
      sprintf_to_string("update delivery set delReceived=1 where delNr=%d and delReceived=0", number),
      claim_tag(server, RECEIPT_DELIVERY, number));
}

// The rows said to wait for room, with what was said of them (hashed: why, the item and
// the quantity): a row is said again only once that changes. Each is numbered in the order
// of its saying, so that the one said longest ago makes room.
struct SaidWaiting {
  size_t said = 0;
  uint64_t order = 0;
};
std::unordered_map<int, SaidWaiting> said_waiting;
std::map<uint64_t, int> said_order;  // the rows of said_waiting by their order
uint64_t waiting_lines_said = 0;

// A row that no longer waits (it fits, it was given or refused): should it wait again,
// that is said.
void forget_waiting(int number) {
  const auto known = said_waiting.find(number);
  if (known == said_waiting.end()) return;
  said_order.erase(known->second.order);
  said_waiting.erase(known);
}

// Whether the row is to be said waiting for that reason now, remembering it when it is.
bool starts_waiting(const Delivery& d, const std::string& why) {
  const size_t said =
      std::hash<std::string>{}(why + '\n' + d.item_text + '\n' + std::to_string(d.quantity));
  const auto known = said_waiting.find(d.number);
  if (known != said_waiting.end() && known->second.said == said) return false;
  forget_waiting(d.number);
  if (said_waiting.size() >= MOST_ROWS_SAID_WAITING) forget_waiting(said_order.begin()->second);
  said_waiting[d.number] = SaidWaiting{said, ++waiting_lines_said};
  said_order[waiting_lines_said] = d.number;
  return true;
}

void log_refusal(const Delivery& d, const std::string& name, const std::string& why) {
  forget_waiting(d.number);
  writelog("Delivery %d to %s refused: %s", d.number, name.c_str(), why.c_str());
}

// A row that gives nothing, taken off the account's queue without a claim (nothing moves);
// said once, by the call that took it off.
void take_off_queue(const std::string& name, const Delivery& d, const std::string& why) {
  ask_database<bool>(
      "delivery refused",
      [number = d.number] {
        return db_execute(sprintf_to_string("update delivery set delReceived=1 where delNr=%d and delReceived=0", number)) &&
               db_affected_rows() == 1;
      },
      [name, d, why](std::optional<bool> taken_off) {
        if (taken_off.value_or(false)) log_refusal(d, name, why);
      });
}

// A row whose goods the player's pack cannot take whole: it waits, whole, until they fit.
// Said when it starts to wait (or waits for another reason), as a line of the player's
// budget: a player who cannot take his rows and logs in again and again looks at them each
// time.
void say_waiting(int slot, const Delivery& d, const std::string& name, const std::string& why, const char* where) {
  if (!starts_waiting(d, why)) return;
  player_log(slot, "Delivery %d to %s waits: %s, so its %d of [%s] %s", d.number, name.c_str(), why.c_str(),
             d.quantity, one_line(d.item_text).c_str(), where);
}

// The rows a look goes through: those of the last read, less those handed over or taken off
// the queue, and where the next read starts.
struct ReadRows {
  std::deque<Delivery> rows;
  std::optional<int> after;  // the number of the last row read; nothing before the first read
  bool more_may_wait = true;  // the last read was as long as a read can be
};

// The rows of a read, and where the next one starts.
ReadRows rows_read(std::optional<std::vector<Delivery>> read) {
  ReadRows r;
  r.more_may_wait = read && read->size() >= MOST_DELIVERIES_READ;
  if (!read) return r;
  r.rows.assign(read->begin(), read->end());
  if (!r.rows.empty()) r.after = r.rows.back().number;
  return r;
}

// The first row of `rows` that gives something and that the player's pack takes whole.
// Those that give nothing are taken off the queue (and out of `rows`); those his pack
// cannot take yet are passed over, waiting, so that they hold back none after them.
std::optional<Delivery> first_to_give(std::deque<Delivery>& rows, int slot, const std::string& name) {
  for (auto it = rows.begin(); it != rows.end();) {
    const Item item(it->item_text);
    if (const std::string why = delivery_refusal(*it, item); !why.empty()) {
      take_off_queue(name, *it, why);
      it = rows.erase(it);
      continue;
    }
    const std::string shortfall = pack_shortfall(slot, item, it->quantity);
    if (shortfall.empty()) {
      forget_waiting(it->number);
      return *it;
    }
    say_waiting(slot, *it, name, shortfall, "stay in the queue");
    ++it;
  }
  return std::nullopt;
}

// The first row to give from `read`, reading on after it while none there gives and more
// may wait: one bounded read at a time, each after the last row read, so that no number of
// rows waiting for room holds back the one behind them. A read the database does not
// answer (within the loop's budget) ends the look.
std::optional<Delivery> first_to_give_reading_on(ReadRows& read, int slot, const Player& p) {
  for (;;) {
    if (std::optional<Delivery> first = first_to_give(read.rows, slot, p.name)) return first;
    if (!read.more_may_wait) return std::nullopt;
    std::optional<std::vector<Delivery>> next =
        ask_database_now<std::optional<std::vector<Delivery>>>(
            "delivery check", [account = p.account_name, after = read.after] { return waiting_deliveries(account, after); })
            .value_or(std::nullopt);
    if (!next) return std::nullopt;
    read = rows_read(std::move(next));
  }
}

// A claimed delivery, once it is known to be the player's: given when he is still the one
// in the game and his pack takes it whole, else put back in the queue. Its item is read
// here, on the loop: the text form asks the item definitions.
void hand_out(int slot, const std::string& name, const Delivery& d, const GoodsMove& move) {
  const Item item(d.item_text);
  // A row nobody can use would stand first in the account's queue for ever, holding back
  // every delivery after it: it is taken off the queue without giving anything.
  if (const std::string why = delivery_refusal(d, item); !why.empty()) {
    log_refusal(d, name, why);
    goods_received(move, RECEIPT_DELIVERY, d.number);
    return;
  }
  const Player* p = in_game_player(slot);
  if (!p || p->name != name) return goods_not_received(move, RECEIPT_DELIVERY, d.number);
  // The row counts as received only for goods his saved file will hold: none may go onto
  // the ground or be cut off at a stack's bound. Gifts since the look may have filled it.
  if (const std::string why = pack_shortfall(slot, item, d.quantity); !why.empty()) {
    say_waiting(slot, d, name, why, "go back to the queue");
    return goods_not_received(move, RECEIPT_DELIVERY, d.number);
  }
  forget_waiting(d.number);
  give_item(slot, item, d.quantity, 0);
  goods_received(move, RECEIPT_DELIVERY, d.number);
}

struct Claimed {
  Delivery delivery;
  GoodsMove move;
};

// The rows a login read, while his post_login script runs.
struct LoginRows {
  bool held = false;
  ReadRows read;
  AccountHold hold = AccountHold::holds_back;
};
std::array<LoginRows, MAX_PLAYERS> login_rows;

LoginRows* login_rows_of(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS || !login_rows[static_cast<size_t>(slot)].held) return nullptr;
  return &login_rows[static_cast<size_t>(slot)];
}

// The row of that number out of the rows the login read.
void forget_row(std::deque<Delivery>& rows, int number) {
  const auto at = std::find_if(rows.begin(), rows.end(), [&](const Delivery& d) { return d.number == number; });
  if (at != rows.end()) rows.erase(at);
}

// The first of the rows, when there is one.
std::optional<Delivery> first_read(std::optional<DbRows> rows) {
  if (!rows || !rows->next()) return std::nullopt;
  return read_row(*rows);
}

// Whether the stocks keep the slot's hand-overs back: the delivery then waits until he is
// free. The account's hold does not while a read made late is held (AccountHold::passes).
bool held_back_by_stocks(int slot, Player& p) {
  if (p.get_health(HN_IN_STOCKS) == 0) return false;
  const LoginRows* login = login_rows_of(slot);
  const bool account_hold_passes = login && login->hold == AccountHold::passes;
  return !account_hold_passes || !p.held_for_account() || p.staff_stocks() != 0;
}

}  // namespace

std::string delivery_refusal(const Delivery& d, const Item& item) {
  if (d.quantity < 1) return sprintf_to_string("its quantity %d is below 1", d.quantity);
  const std::string text = one_line(d.item_text);
  if (!item.isValid()) return "its item [" + text + "] is no item";
  // The next login would drop what no definition knows from the pack it was given to.
  if (!wl.is_legit(item)) return "its item [" + text + "] is known to no item definition";
  if (is_in_bank(item)) return "its item [" + text + "] carries the bank's mark";
  if (is_unidentified(item)) return "its item [" + text + "] carries the unidentified mark";
  return "";
}

void deliveries_check(int slot, Item& item, int& qty) {
  item = Item();
  qty = 0;
  Player* p = in_game_player(slot);
  if (!p) return;
  // Outside a login the look reads from the account's first row.
  ReadRows from_the_first;
  LoginRows* login = login_rows_of(slot);
  const std::optional<Delivery> first = first_to_give_reading_on(login ? login->read : from_the_first, slot, *p);
  p->delivery_offered = first ? std::optional<int>(first->number) : std::nullopt;
  if (!first) return;
  item.setFromStr(first->item_text);
  qty = first->quantity;
}

std::optional<std::vector<Delivery>> waiting_deliveries(const std::string& account, std::optional<int> after) {
  std::optional<DbRows> rows = select_waiting(account, MOST_DELIVERIES_READ, after);
  if (!rows) return std::nullopt;
  std::vector<Delivery> out;
  while (rows->next())
    if (std::optional<Delivery> d = read_row(*rows)) out.push_back(std::move(*d));
  return out;
}

std::optional<Delivery> first_waiting_delivery(const std::string& account) { return first_read(select_waiting(account, 1)); }

std::optional<Delivery> waiting_delivery(const std::string& account, int number) {
  return first_read(select_waiting(account, 1, std::nullopt, number));
}

std::optional<GoodsMove> claim_delivery(int number, const std::string& server) {
  GoodsMove move = claim(number, server);
  if (move.outcome != MoveOutcome::done) return std::nullopt;
  return move;
}

void deliveries_send_one(int slot) {
  Player* p = in_game_player(slot);
  if (!p || database_state() != DatabaseState::connected) return;
  if (held_back_by_stocks(slot, *p)) return;
  const std::string name = p->name;
  // The row the last look answered; without one, the first that waits (the rows before it
  // in what the login read were taken off the queue by jobs handed in before this one).
  const std::optional<int> offered = std::exchange(p->delivery_offered, std::nullopt);
  if (LoginRows* login = login_rows_of(slot)) {
    if (offered)
      forget_row(login->read.rows, *offered);
    else if (!login->read.rows.empty())
      login->read.rows.pop_front();
  }
  // His next lines wait for it, as they waited for the delivery when it was given at once.
  ask_database_for_player<std::optional<Claimed>>(
      slot, "delivery",
      [account = p->account_name, number = offered, server = server_config.get("server_id")]() -> std::optional<Claimed> {
        const std::optional<Delivery> d = number ? waiting_delivery(account, *number) : first_waiting_delivery(account);
        if (!d) return std::nullopt;
        return Claimed{*d, claim(d->number, server)};
      },
      [slot, name](std::optional<std::optional<Claimed>> claimed) {
        if (!claimed || !*claimed) return;
        const Claimed c = **claimed;
        if (c.move.outcome == MoveOutcome::done) return hand_out(slot, name, c.delivery, c.move);
        if (c.move.outcome == MoveOutcome::unknown)
          settle_goods_move_later("delivery", c.move, [slot, name, d = c.delivery, move = c.move](bool done) {
            if (done) hand_out(slot, name, d, move);
          });
      });
}

LoginDeliveries::LoginDeliveries(int slot, std::optional<std::vector<Delivery>> read, AccountHold hold) : slot_(slot) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  LoginRows& login = login_rows[static_cast<size_t>(slot)];
  login.held = true;
  login.read = rows_read(std::move(read));
  login.hold = hold;
}

LoginDeliveries::~LoginDeliveries() {
  if (slot_ < 0 || slot_ >= MAX_PLAYERS) return;
  login_rows[static_cast<size_t>(slot_)] = LoginRows();
}

void forget_rows_said_waiting() {
  said_waiting.clear();
  said_order.clear();
}

#pragma once
// Deliveries: items sent to an account (by a player command, social/goods_receipts.h's
// add_delivery, a script, another server or anything else that writes the database's
// delivery table) wait there until a character of that account takes them. Each delivery
// is given once: its row is marked received first, as a move of goods with a receipt
// (social/goods_receipts.h), and only the move that marked it gives the item; a player
// gone by the time the mark is known gets the row back in the queue.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "services/database/goods_moves.h"

// The first delivery waiting for the account of the slot's player, without taking it: the
// item and the quantity as the row holds them. A row that gives nothing as it stands (a
// quantity below 1, no item, an item with the bank's or the unidentified mark) would stand
// first in the account's queue for ever: it is taken off the queue instead, said once in
// the log, and the next one answers. The empty item and 0 when there is none, for a slot
// whose player is not in the game and without a connection. While his post_login script
// runs it answers from what his login read (LoginDeliveries); otherwise the script waits
// for the database's answer, within the loop's budget (query_thread.h, ask_database_now).
void deliveries_check(int slot, Item& item, int& qty);
// Gives the slot's player the first delivery waiting for his account, once the database's
// thread has claimed it; his lines wait for it meanwhile (player_waits.h).
void deliveries_send_one(int slot);

// The steps, on the database's thread, which reads no settings and no item definitions:
// the row's item stays text until the loop reads it.
struct Delivery {
  int number = 0;
  std::string item_text;
  int quantity = 0;
};
// At most this many rows are read at a time; the rest wait for a later look.
constexpr size_t MOST_DELIVERIES_READ = 50;
// The first deliveries waiting for the account, at most MOST_DELIVERIES_READ, in row
// order (only whole rows: a row whose number is unusable is passed over); nothing when
// the select failed.
std::optional<std::vector<Delivery>> waiting_deliveries(const std::string& account);
// The first delivery waiting for the account; nothing when there is none.
std::optional<Delivery> first_waiting_delivery(const std::string& account);
// Marks the delivery received, with its receipt (social/goods_receipts.h) tagged with the
// server's server_id. The move only when this call did it: the row was waiting until now.
// A claim that fails, or that another server or an earlier call made first, is nothing.
std::optional<GoodsMove> claim_delivery(int number, const std::string& server);

// What a login read of the account's deliveries before the character entered the game
// (enter_game.h), held while his post_login script runs: deliveries_check answers from it
// and each deliveries_send_one takes its first row, so the delivery bot never waits for
// the database on the loop. Nothing read (no database, a failed select) is nothing
// waiting; once MOST_DELIVERIES_READ rows are spent, deliveries_check asks again.
class LoginDeliveries {
 public:
  LoginDeliveries(int slot, std::optional<std::vector<Delivery>> read);
  ~LoginDeliveries();
  LoginDeliveries(const LoginDeliveries&) = delete;
  LoginDeliveries& operator=(const LoginDeliveries&) = delete;

 private:
  int slot_;
};

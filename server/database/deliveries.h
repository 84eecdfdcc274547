#pragma once
// Deliveries: items sent to an account (by a player command, social/goods_receipts.h's
// add_delivery, a script, another server or anything else that writes the database's
// delivery table) wait there until a character of that account takes them. Each delivery
// is given once: its row is marked received first, as a move of goods with a receipt
// (social/goods_receipts.h), and only the move that marked it gives the item; a player
// gone by the time the mark is known gets the row back in the queue. A row is given whole
// into the pack or not at all: one whose goods the pack cannot take (it is full, or they
// would carry his stack past the int range) waits, said in the log, until they fit.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "services/database/goods_moves.h"

// The first delivery waiting for the account of the slot's player that his pack takes
// whole, without taking it: the item and the quantity as the row holds them. A row that
// gives nothing as it stands (delivery_refusal) would stand first in the account's queue
// for ever: it is taken off the queue instead, said once in the log, and the next one
// answers. A row his pack cannot take yet is passed over, waiting: the log says so when it
// starts to wait (and again only once why it waits changes, however often it is looked
// at), as a line of his own budget (services/player_log_budget.h). The look goes on past
// the rows that wait, however many they are, one bounded read after another, each after
// the last row the one before it read. The empty item and 0 when there is none, for a slot
// whose player is not in the game and without a connection. While his post_login script
// runs it answers from what his login read (LoginDeliveries) and reads on from there;
// otherwise the script waits for the database's answers, within the loop's budget
// (query_thread.h, ask_database_now).
void deliveries_check(int slot, Item& item, int& qty);
// Gives the slot's player the delivery the last deliveries_check answered him (without one,
// the first waiting for his account), once the database's thread has claimed it; his
// lines wait for it meanwhile (player_waits.h). One held in the stocks takes nothing: the
// delivery waits until he is free (but see AccountHold).
void deliveries_send_one(int slot);

// The steps, on the database's thread, which reads no settings and no item definitions:
// the row's item stays text until the loop reads it.
struct Delivery {
  int number = 0;
  std::string item_text;
  int quantity = 0;
};
// At most this many rows are read at a time; a look that needs more reads again.
constexpr size_t MOST_DELIVERIES_READ = 50;
// The first deliveries waiting for the account (those numbered after `after`, when given),
// at most MOST_DELIVERIES_READ, in row order (only whole rows: a row whose number is
// unusable is passed over); nothing when the select failed.
std::optional<std::vector<Delivery>> waiting_deliveries(const std::string& account, std::optional<int> after = {});
// The first delivery waiting for the account; nothing when there is none.
std::optional<Delivery> first_waiting_delivery(const std::string& account);
// The delivery of that number, while it waits for the account.
std::optional<Delivery> waiting_delivery(const std::string& account, int number);
// Marks the delivery received, with its receipt (social/goods_receipts.h) tagged with the
// server's server_id. The move only when this call did it: the row was waiting until now.
// A claim that fails, or that another server or an earlier call made first, is nothing.
std::optional<GoodsMove> claim_delivery(int number, const std::string& server);

// On the loop: why the row gives nothing as it stands, its item read from its text; "" when
// it gives its item. A quantity below 1, no item, an item no definition knows (the next
// login would drop it from the pack), and the marks of the bank and of an unidentified item,
// which are the server's own to set (a pack given either would hold what its owner never
// put there).
std::string delivery_refusal(const Delivery& d, const Item& item);

// The rows said to wait for room in a pack are remembered across logins (not across
// restarts), at most this many: past it the row said longest ago is forgotten, and said
// again should it still wait. Each look's lines count in the player's budget all the same.
constexpr size_t MOST_ROWS_SAID_WAITING = 4096;
// Every row said to wait forgotten: for another database (a test's).
void forget_rows_said_waiting();

// Whether the account's hold on a character (account_stocks.h: two characters of one
// account in the game are both held) keeps his hand-overs back as the staff's stocks do.
enum class AccountHold {
  // At a login: one held in the stocks takes nothing; the delivery waits until he is free.
  holds_back,
  // For a read made once the database answered, for a player who entered before it did
  // (late_deliveries.h): the account's hold came with a character of his account who
  // entered meanwhile, while his own read waited; each of them is handed the account's
  // deliveries as one alone is (the claims give each parcel once). The staff's stocks
  // still hold him back.
  passes,
};

// What a login read of the account's deliveries before the character entered the game
// (enter_game.h), held while his post_login script runs: deliveries_check answers from it
// and each deliveries_send_one takes its first row, so the delivery bot never waits for
// the database on the loop. Nothing read (no database, a failed select) is nothing
// waiting; a read of MOST_DELIVERIES_READ rows may have left more, which deliveries_check
// reads after them once none of those is left to give.
class LoginDeliveries {
 public:
  LoginDeliveries(int slot, std::optional<std::vector<Delivery>> read, AccountHold hold = AccountHold::holds_back);
  ~LoginDeliveries();
  LoginDeliveries(const LoginDeliveries&) = delete;
  LoginDeliveries& operator=(const LoginDeliveries&) = delete;

 private:
  int slot_;
};

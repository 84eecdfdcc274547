#pragma once
// Deliveries: items sent to an account (by a player command, social/goods_receipts.h's
// add_delivery, a script, another server or anything else that writes the database's
// delivery table) wait there until a character of that account takes them. Each delivery
// is given once: its row is marked received first, as a move of goods with a receipt
// (social/goods_receipts.h), and only the move that marked it gives the item; a player
// gone by the time the mark is known gets the row back in the queue.
#include <optional>
#include <string>

#include "common/items/item.h"
#include "services/database/goods_moves.h"

// The first delivery waiting for the account of the slot's player, without taking it: the
// item and the quantity as the row holds them. The scripts wait for this answer. The empty
// item and 0 when there is none, for a slot whose player is not in the game and without a
// connection.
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
// The first delivery waiting for the account (only whole rows: a row whose number is
// unusable is passed over); nothing when there is none.
std::optional<Delivery> first_waiting_delivery(const std::string& account);
// Marks the delivery received, with its receipt (social/goods_receipts.h) tagged with the
// server's server_id. The move only when this call did it: the row was waiting until now.
// A claim that fails, or that another server or an earlier call made first, is nothing.
std::optional<GoodsMove> claim_delivery(int number, const std::string& server);

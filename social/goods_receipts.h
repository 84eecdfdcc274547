#pragma once
// Goods that move between the database and the saved files (a priority mail's item, a
// delivery, an outside purchase, coins sent to the delivery bot) are on both sides or on
// neither whenever the server dies, and no retry applies a move twice.
//
// Into the files: the row is claimed in the database with a receipt that stays
// (run_tagged_move), and the goods are given in memory. The receipt goes into the ledger
// (receipt_ledger.h, etc/receipts.txt), which each save point hands over with the files of
// the players, levels and merchants as one batch: the batch that brings the goods to disk
// brings their receipt. Once that batch is on disk, the receipt is settled: deleted in the
// database (a purchase's request with it), guarded by the receipt's own deletion, so a
// retry changes nothing. At start-up each receipt of this server made by an earlier run is
// settled when the ledger on disk holds it, and undone (the row waits again) when it does
// not: its goods never reached the disk. While a line of the ledger cannot be read, the
// receipts it does not name are neither: they are left claimed, named in the log and kept
// in the ledger as held, for a person to settle.
//
// Out of the files: the goods leave the character in memory and the move goes into the
// ledger's outbox; once a save point holding both is on disk, the delivery row is written
// in one transaction with a receipt of the move's name. A retry that finds the receipt
// writes nothing. The move then leaves the ledger, and its receipt is deleted once the
// ledger without it is on disk. A row the database refuses gives the goods back.
//
// With the store of waiting files closed (tools, tests of single parts) a file is on disk
// when it is written, and the receipts are settled at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/items/item.h"
#include "services/database/goods_moves.h"

// The tag of this server's claim of a row of the kind (receipt_ledger.h), for
// run_tagged_move on the database's thread. `server` is this server's server_id, read
// on the loop when the job was handed in: the thread never reads the settings, which the
// staff may reload meanwhile.
ReceiptTag claim_tag(const std::string& server, const char* kind, int row);

// On the loop, once the claimed row's goods were given in memory (or the row was found to
// give nothing): settled once a save point holding the gift is on disk.
void goods_received(const GoodsMove& claim, const char* kind, int row);
// On the loop, when the goods could not be given (the player left): the claim is undone in
// the database, tried until it is.
void goods_not_received(const GoodsMove& claim, const char* kind, int row);

// Puts `qty` of the item in the delivery queue of the account of the slot's player, from
// which any character of the account, on any server sharing the database, receives it
// (server/database/deliveries.h). The caller takes the items from the player when this
// answers true, in the same pass; the row is written once a save point holding their
// removal is on disk, however long the database takes. `written` runs on the loop once
// this run knows: true when the row is in, false when the database refused it (the items
// are then given back). False, with nothing done, when the player is not in the game, the
// database is not connected, or MOST_SENDINGS_WAITING of his wait already.
bool add_delivery(int slot, const Item& item, int qty, std::function<void(bool written)> written);
constexpr int MOST_SENDINGS_WAITING = 20;

// For the save points (server/world_save.cpp). Whether goods moved since the ledger was
// last gathered: the next batch must then be a whole save point, so that the ledger goes to
// disk with the files it speaks for.
bool receipts_must_be_gathered();
// Hands the ledger to the store of waiting files with the rest of a save point; the
// generation it holds. `fresh`: it holds moves no earlier generation held.
uint64_t gather_receipts(bool& fresh);
// A batch holding the ledger of `generation` is on disk.
void receipts_on_disk(uint64_t generation);

// At start-up, once the save the last server was writing is finished: the ledger on disk.
// False (logged) when it cannot be read: its moves could not be settled.
bool load_receipts();
// Once a second while the database answers, and at the stop: the work above, in the
// database.
void keep_settling_receipts();
// At the stop, after the last save point: what is due, carried out while the database
// answers (a few seconds at most). True when the ledger changed since that save point: a
// save point more brings it to disk.
bool settle_receipts_before_exit();
// The moves not settled yet.
size_t unsettled_receipts();

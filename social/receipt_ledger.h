#pragma once
// The ledger of the moves of goods between the database and the saved files that are not
// settled yet (goods_receipts.h), as the save points write it (etc/receipts.txt) and
// start-up reads it. One move a line, its fields apart by tabs:
//
//   in <receipt> <kind> <row>                   the row's goods reached the files
//   out <receipt> <character> <account> <item> <quantity>
//                                                goods that left the character, the delivery
//                                                row for the account still to be written
//   held <receipt> <kind> <row>                 a claim start-up could not tell settled from
//                                                undone (a line that may have held it could
//                                                not be read): left claimed, for a person
//   unread <lines>                               lines of a ledger that could not be read, the
//                                                claims they may hold not yet known
//
// The names are escaped (common/saved_text.h), so no name reads back as the line's syntax.
// Every line ends with a line break: a last line without one was cut short.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/items/item.h"

// The kinds of moves into the files, by the table whose row they claim.
constexpr const char* RECEIPT_MAIL = "mail";
constexpr const char* RECEIPT_DELIVERY = "delivery";
constexpr const char* RECEIPT_PURCHASE = "purchase";
// Out of the files: a delivery written from goods a character gave.
constexpr const char* RECEIPT_SENT = "sent";

struct ReceivedMove {
  std::string receipt;
  std::string kind;
  int row = 0;
};

struct SentMove {
  std::string receipt;
  std::string character, account;
  Item item;
  int quantity = 0;
};

struct ReceiptLedger {
  std::vector<ReceivedMove> received;
  std::vector<SentMove> sent;
  std::vector<ReceivedMove> held;
  int unread = 0;
};

std::string ledger_text(const ReceiptLedger& ledger);
// The moves of the text; nothing when it is not a ledger. A line that cannot be read (a
// last line cut short among them) is left out and counted in `bad_lines`.
std::optional<ReceiptLedger> read_ledger(std::string_view text, int& bad_lines);

// A receipt as the database keeps it (goods_moves.h): letters, digits and '-'.
bool is_receipt_name(std::string_view name);
bool is_into_files_kind(std::string_view kind);

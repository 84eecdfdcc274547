// Arbitrary etc/receipts.txt text through the ledger's reader: nothing may crash or trip a
// sanitizer, every move read (held ones too) has a receipt name the database can hold and a
// count in range, and what is read is written back and read again the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/receipt_ledger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int bad = 0;
  const std::optional<ReceiptLedger> ledger = read_ledger(text, bad);
  if (!ledger) return 0;
  for (const std::vector<ReceivedMove>* moves : {&ledger->received, &ledger->held})
    for (const ReceivedMove& m : *moves)
      if (!is_receipt_name(m.receipt) || !is_into_files_kind(m.kind) || m.row < 0) std::abort();
  if (ledger->unread < 0) std::abort();
  for (const SentMove& m : ledger->sent)
    if (!is_receipt_name(m.receipt) || m.quantity < 1 || !m.item.isValid()) std::abort();
  int bad_again = 0;
  const std::optional<ReceiptLedger> again = read_ledger(ledger_text(*ledger), bad_again);
  if (!again || bad_again || again->received.size() != ledger->received.size() ||
      again->sent.size() != ledger->sent.size() || again->held.size() != ledger->held.size() ||
      again->unread != ledger->unread)
    std::abort();
  for (size_t i = 0; i < again->sent.size(); ++i)
    if (again->sent[i].character != ledger->sent[i].character || again->sent[i].account != ledger->sent[i].account)
      std::abort();
  return 0;
}

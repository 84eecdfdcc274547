// The ledger of moves of goods not yet settled with the database (etc/receipts.txt): its
// exact lines, names that hold the line's own syntax read back as they were, and lines that
// cannot be read (a last line cut short among them) left out and counted.
#include <gtest/gtest.h>

#include <string>

#include "social/receipt_ledger.h"

namespace {

TEST(ReceiptLedger, WritesOneLineAMoveAndReadsItBack) {
  ReceiptLedger ledger;
  ledger.received.push_back({"0a1b2c-7", RECEIPT_MAIL, 12});
  ledger.received.push_back({"0a1b2c-8", RECEIPT_PURCHASE, 0});
  ledger.sent.push_back({"0a1b2c-9", "Bram", "tester1", Item(0x1000044f), 10});
  ledger.held.push_back({"0a1b2c-3", RECEIPT_DELIVERY, 5});
  ledger.unread = 2;
  EXPECT_EQ(
      "receipts 1\n"
      "in\t0a1b2c-7\tmail\t12\n"
      "in\t0a1b2c-8\tpurchase\t0\n"
      "out\t0a1b2c-9\tBram\ttester1\t1000044f\t10\n"
      "held\t0a1b2c-3\tdelivery\t5\n"
      "unread\t2\n",
      ledger_text(ledger));

  int bad = -1;
  const std::optional<ReceiptLedger> read = read_ledger(ledger_text(ledger), bad);
  ASSERT_TRUE(read);
  EXPECT_EQ(0, bad);
  ASSERT_EQ(2u, read->received.size());
  EXPECT_EQ("0a1b2c-8", read->received[1].receipt);
  EXPECT_EQ(RECEIPT_PURCHASE, read->received[1].kind);
  ASSERT_EQ(1u, read->sent.size());
  EXPECT_EQ(Item(0x1000044f), read->sent[0].item);
  EXPECT_EQ(10, read->sent[0].quantity);
  ASSERT_EQ(1u, read->held.size());
  EXPECT_EQ("0a1b2c-3", read->held[0].receipt);
  EXPECT_EQ(RECEIPT_DELIVERY, read->held[0].kind);
  EXPECT_EQ(5, read->held[0].row);
  EXPECT_EQ(2, read->unread);
}

TEST(ReceiptLedger, NamesHoldingItsSyntaxReadBackAsTheyWere) {
  for (const std::string name : {"tab\there", "two\nlines", "per%41cent", "out\tx\ty\tz\t1\t2", "%"}) {
    SCOPED_TRACE(name);
    ReceiptLedger ledger;
    ledger.sent.push_back({"r-1", name, name + "'s account", Item(0x100), 3});
    int bad = -1;
    const std::optional<ReceiptLedger> read = read_ledger(ledger_text(ledger), bad);
    ASSERT_TRUE(read);
    EXPECT_EQ(0, bad);
    ASSERT_EQ(1u, read->sent.size());
    EXPECT_EQ(name, read->sent[0].character);
    EXPECT_EQ(name + "'s account", read->sent[0].account);
  }
}

TEST(ReceiptLedger, LinesThatCannotBeReadAreLeftOutAndCounted) {
  const struct {
    const char* line;
  } bad_lines[] = {
      {"in\tr-1\tsent\t3"},               // no move into the files
      {"in\tr 1\tmail\t3"},               // a receipt the database could not hold
      {"in\tr-1\tmail\t-3"},              // a row number below 0
      {"in\tr-1\tmail\t99999999999"},     // past the int range
      {"in\tr-1\tmail"},                  // a field short
      {"out\tr-2\tBram\ttester1\t100\t0"},  // nothing sent
      {"out\tr-2\tBram\ttester1\t0\t5"},    // no item
      {"out\tr-2\t\ttester1\t100\t5"},      // no character
      {"gift\tr-3"},
      {"held\tr-4\tsent\t3"},  // no claim into the files
      {"unread\t0"},
      {"unread\tmany"},
  };
  std::string text = "receipts 1\nin\tok-1\tdelivery\t4\n";
  for (const auto& b : bad_lines) text += std::string(b.line) + "\n";
  text += "\nout\tok-2\tBram\ttester1\t100\t5\n";
  // The last line without its line break: cut short, its 5 may have been 50.
  text += "out\tok-3\tBram\ttester1\t100\t5";
  int bad = 0;
  const std::optional<ReceiptLedger> read = read_ledger(text, bad);
  ASSERT_TRUE(read);
  EXPECT_EQ(static_cast<int>(std::size(bad_lines)) + 1, bad);
  ASSERT_EQ(1u, read->received.size());
  EXPECT_EQ("ok-1", read->received[0].receipt);
  ASSERT_EQ(1u, read->sent.size());
  EXPECT_EQ("ok-2", read->sent[0].receipt);
  EXPECT_TRUE(read->held.empty());
  EXPECT_EQ(0, read->unread);

  EXPECT_FALSE(read_ledger("receipts 2\n", bad)) << "another version";
  EXPECT_FALSE(read_ledger("", bad));
  EXPECT_TRUE(read_ledger("receipts 1", bad)) << "an empty ledger";
}

}  // namespace

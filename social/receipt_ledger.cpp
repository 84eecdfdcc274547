/*
 * Writes a ReceiptLedger as text and reads it back. Writing goes list by list under one heading
 * line; reading checks the heading, cuts the rest at line breaks and gives each line to read_line,
 * which adds one entry to the ledger being built or refuses the line. A refused line is counted
 * and the reading goes on. Both directions must agree on field order and escaping, so a change to
 * a line's form belongs in ledger_text and read_line together.
 */
#include "social/receipt_ledger.h"

#include <climits>
#include <cctype>

#include "common/saved_text.h"

namespace {

constexpr std::string_view HEAD = "receipts 1";
constexpr size_t MOST_RECEIPT_BYTES = 96;  // the database's column

// There is at least one field even for an empty line, so f[0] can be read unchecked. Tabs side by
// side give empty fields between them.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  for (;;) {
    const size_t tab = line.find('\t');
    out.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return out;
    line.remove_prefix(tab + 1);
  }
}

std::optional<int> whole_number(std::string_view text, int low) {
  // Ten digits are as many as INT_MAX has, and they fit a long long, so the range can wait until
  // after the loop: 2147483648 gets through here and is refused there.
  if (text.empty() || text.size() > 10) return std::nullopt;
  long long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > INT_MAX) return std::nullopt;
  return static_cast<int>(n);
}

bool read_line(std::string_view line, ReceiptLedger& out) {
  const std::vector<std::string_view> f = fields_of(line);
  if ((f[0] == "in" || f[0] == "held") && f.size() == 4) {
    const std::optional<int> row = whole_number(f[3], 0);
    if (!is_receipt_name(f[1]) || !is_into_files_kind(f[2]) || !row) return false;
    (f[0] == "in" ? out.received : out.held).push_back({std::string(f[1]), std::string(f[2]), *row});
    return true;
  }
  if (f[0] == "unread" && f.size() == 2) {
    const std::optional<int> lines = whole_number(f[1], 1);
    // Compared by subtraction, because adding first could overflow the total.
    if (!lines || *lines > INT_MAX - out.unread) return false;
    out.unread += *lines;
    return true;
  }
  if (f[0] == "out" && f.size() == 6) {
    const std::optional<int> quantity = whole_number(f[5], 1);
    const Item item{std::string(f[4])};
    // Everything is checked before the push, so a refused line leaves no half-filled entry behind.
    if (!is_receipt_name(f[1]) || f[2].empty() || f[3].empty() || !quantity || !item.isValid()) return false;
    out.sent.push_back({std::string(f[1]), unescape_saved_text(f[2]), unescape_saved_text(f[3]), item, *quantity});
    return true;
  }
  return false;
}

}  // namespace

bool is_receipt_name(std::string_view name) {
  if (name.empty() || name.size() > MOST_RECEIPT_BYTES) return false;
  // The cast matters: isalnum is undefined for a negative char.
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

bool is_into_files_kind(std::string_view kind) {
  return kind == RECEIPT_MAIL || kind == RECEIPT_DELIVERY || kind == RECEIPT_PURCHASE;
}

std::string ledger_text(const ReceiptLedger& ledger) {
  std::string text(HEAD);
  text += '\n';
  for (const ReceivedMove& m : ledger.received)
    text += "in\t" + m.receipt + "\t" + m.kind + "\t" + std::to_string(m.row) + "\n";
  for (const SentMove& m : ledger.sent)
    text += "out\t" + m.receipt + "\t" + escape_saved_text(m.character, "\t") + "\t" +
            escape_saved_text(m.account, "\t") + "\t" + m.item.str() + "\t" + std::to_string(m.quantity) + "\n";
  for (const ReceivedMove& m : ledger.held)
    text += "held\t" + m.receipt + "\t" + m.kind + "\t" + std::to_string(m.row) + "\n";
  // A zero is not written, since read_line takes no count below 1.
  if (ledger.unread > 0) text += "unread\t" + std::to_string(ledger.unread) + "\n";
  return text;
}

std::optional<ReceiptLedger> read_ledger(std::string_view text, int& bad_lines) {
  bad_lines = 0;
  const size_t first_end = text.find('\n');
  if (text.substr(0, first_end) != HEAD) return std::nullopt;
  ReceiptLedger out;
  if (first_end == std::string_view::npos) return out;
  text.remove_prefix(first_end + 1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Cut short, a line may still read as another one: a count of 1 for 10.
    if (end == std::string_view::npos) {
      ++bad_lines;
      break;
    }
    // Empty lines are passed over without being counted as bad.
    if (!line.empty() && !read_line(line, out)) ++bad_lines;
    text.remove_prefix(end + 1);
  }
  return out;
}

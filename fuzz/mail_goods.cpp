// Arbitrary rows of the outside mail service, read as the server reads them before it
// claims one (an item text and a quantity text, the first byte the item text's length),
// with the bundled world's item definitions loaded. Nothing may crash or trip a sanitizer;
// a row that gives something gives an item the definitions know, without the bank's mark
// or a control byte in its name, and exactly the quantity a plain reading of the text
// finds: digits, one sign, white space around.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "fuzz/bundled_items.h"
#include "social/priority_mail.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The whole number the text plainly holds within [1, INT32_MAX], read digit by digit.
std::optional<int64_t> plain_quantity(std::string_view t) {
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  __int128 value = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value <= INT64_MAX) value = value * 10 + (c - '0');
  }
  if (negative || value < 1 || value > INT32_MAX) return std::nullopt;
  return static_cast<int64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::quiet_with_bundled_items(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t item_length = data[0] < rest.size() ? data[0] : rest.size();
  const std::string item_text(rest.substr(0, item_length)), quantity_text(rest.substr(item_length));
  std::string why;
  const std::optional<MailGoods> goods = read_mail_goods(item_text, quantity_text, why);
  const std::optional<int64_t> plain = plain_quantity(quantity_text);
  if (!goods) {
    // Refused for a reason; never for a quantity read plainly.
    if (why.empty() || (plain && why.rfind("its quantity", 0) == 0)) std::abort();
    return 0;
  }
  if (!plain || *plain != goods->quantity) std::abort();
  if (goods->item != Item(item_text) || !wl.get_def(goods->item) || is_in_bank(goods->item)) std::abort();
  for (const char c : goods->item.name)
    if (static_cast<unsigned char>(c) < 32 || c == 127) std::abort();
  return 0;
}

// The merchant's list lines kept between requests: found again only for the same merchant,
// the same view and a stock equal entry by entry to the one they were made from, however
// the stock was changed.
#include "social/merchant_list_lines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/items/item_list.h"

namespace {

// The lists are kept for the whole program: each test speaks of merchants of its own.
constexpr int SHOP = 9001, BOOTH = 9101;

void stock_three(ItemList& stock) {
  item_list_node* last = stock.append_after(nullptr, Item(0x177, 1), 2, 5);
  last = stock.append_after(last, Item(0x175), 1, 25);
  stock.append_after(last, Item(0x11c), 4, 30);
}

ListView gold_view() {
  ListView view;
  view.kind = 'g';
  view.currency = Item(0x100);
  return view;
}

ListLines lines_saying(const std::string& text) {
  ListLines lines;
  lines.messages = {text};
  lines.counted = 3;
  return lines;
}

TEST(MerchantListLines, KeptForTheSameStockAndViewOnly) {
  struct Case {
    const char* what;
    std::function<void(ItemList&)> change_stock;
    std::function<void(ListView&)> change_view;
    int merchant;
    bool kept;
  };
  const Case cases[] = {
      {"nothing changed", {}, {}, SHOP, true},
      {"a quantity changed in place", [](ItemList& s) { s.head->next->quantity = 7; }, {}, SHOP, false},
      {"a price changed in place", [](ItemList& s) { s.head->slot = 6; }, {}, SHOP, false},
      {"an item's extension changed", [](ItemList& s) { s.head->item = Item(0x177, 2); }, {}, SHOP, false},
      {"an item named", [](ItemList& s) { s.head->item.name = "Fine"; }, {}, SHOP, false},
      {"an entry added", [](ItemList& s) { s.add(Item(0x139), 1, 60); }, {}, SHOP, false},
      {"the last entry sold out", [](ItemList& s) { s.remove(Item(0x11c), 4); }, {}, SHOP, false},
      {"the stock emptied", [](ItemList& s) { s.clear(); }, {}, SHOP, false},
      {"seen by its owner", {}, [](ListView& v) { v.takings = true; }, SHOP, false},
      {"free entries hidden", {}, [](ListView& v) { v.hide_free = true; }, SHOP, false},
      {"looked at by staff", {}, [](ListView& v) { v.dm_view = true; }, SHOP, false},
      {"another currency", {}, [](ListView& v) { v.currency = Item(0x517); }, SHOP, false},
      {"another kind", {}, [](ListView& v) { v.kind = 'm'; }, SHOP, false},
      {"another merchant with the same stock", {}, {}, SHOP + 1, false},
  };
  for (const Case& c : cases) {
    ItemList made_from, now;
    stock_three(made_from);
    stock_three(now);
    const ListView view = gold_view();
    keep_list_lines(SHOP, view, made_from, lines_saying(c.what));
    ListView asked = view;
    if (c.change_stock) c.change_stock(now);
    if (c.change_view) c.change_view(asked);
    const ListLines* kept = kept_list_lines(c.merchant, asked, now);
    ASSERT_EQ(c.kept, kept != nullptr) << c.what;
    if (kept) {
      EXPECT_EQ(lines_saying(c.what).messages, kept->messages) << c.what;
      EXPECT_EQ(3, kept->counted) << c.what;
    }
  }
}

// The lines of the merchant asked for least recently make room for a new merchant's; each
// view of a merchant is a list of its own.
TEST(MerchantListLines, TheListAskedForLongestAgoMakesRoom) {
  ItemList stock;
  stock_three(stock);
  ListView customer = gold_view(), owner = gold_view();
  owner.takings = true;
  keep_list_lines(BOOTH, customer, stock, lines_saying("customer"));
  keep_list_lines(BOOTH, owner, stock, lines_saying("owner"));
  ASSERT_NE(nullptr, kept_list_lines(BOOTH, customer, stock));
  ASSERT_EQ("owner", kept_list_lines(BOOTH, owner, stock)->messages.at(0));
  // Seven other merchants' lists, the customer's view asked for again between them: the
  // owner's view was asked for longest ago and is the one dropped.
  for (int other = 1; other <= 7; ++other) {
    keep_list_lines(BOOTH + other, customer, stock, lines_saying("other"));
    ASSERT_NE(nullptr, kept_list_lines(BOOTH, customer, stock)) << other;
  }
  EXPECT_EQ(nullptr, kept_list_lines(BOOTH, owner, stock));
  EXPECT_EQ("customer", kept_list_lines(BOOTH, customer, stock)->messages.at(0));
  // Kept again, a list replaces its own older lines.
  keep_list_lines(BOOTH, customer, stock, lines_saying("customer again"));
  EXPECT_EQ("customer again", kept_list_lines(BOOTH, customer, stock)->messages.at(0));
}

}  // namespace

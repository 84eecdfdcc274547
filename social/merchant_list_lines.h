#pragma once
// The "u:" lines of a merchant's list, kept from one request to the next: a large stock is
// formatted once and sent again as long as neither the stock nor what the viewer is shown
// of it changed. Whether the stock changed is told by comparing it, entry by entry, with a
// copy of what it held when the lines were made, so that no path that changes a stock
// (a purchase, a script, a staff command) has to say so; the comparison costs one walk of
// the stock. A few lists are kept, the least recently asked for making room.
#include <string>
#include <vector>

#include "common/items/item.h"

class ItemList;

// What decides the lines besides the stock.
struct ListView {
  int kind = 0;           // the merchant's kind letter
  bool dm_view = false;   // a staff member looking at a chest: no prices
  bool hide_free = false; // entries priced 0 are left out
  bool takings = false;   // the merchant's currency and tokens are listed
  Item currency;

  bool operator==(const ListView& o) const {
    return kind == o.kind && dm_view == o.dm_view && hide_free == o.hide_free && takings == o.takings &&
           currency == o.currency;
  }
};

struct ListLines {
  std::vector<std::string> messages;  // each sent as it stands
  int counted = 0;                    // the entries listed, those priced 0 and hidden included
};

// The lines kept for the merchant, the view and this very stock; nullptr when there are none.
const ListLines* kept_list_lines(int merchant_id, const ListView& view, const ItemList& stock);
// Keeps the lines made for the merchant, the view and the stock as it is now.
void keep_list_lines(int merchant_id, const ListView& view, const ItemList& stock, const ListLines& lines);

#include "social/merchant_list_lines.h"

#include <array>
#include <cstdint>

#include "common/items/item_list.h"

namespace {

// A few merchants' lists at most: the few large stocks that players keep opening.
constexpr size_t KEPT_LISTS = 8;

struct Entry {
  Item item;
  int32_t quantity = 0;
  int32_t slot = 0;
};

struct Kept {
  int merchant_id = -1;  // -1: a free place
  ListView view;
  std::vector<Entry> stock;
  ListLines lines;
  uint64_t last_asked = 0;
};

std::array<Kept, KEPT_LISTS> kept;
uint64_t requests = 0;

bool same_stock(const std::vector<Entry>& copy, const ItemList& stock) {
  size_t i = 0;
  for (const item_list_node* n = stock.head; n; n = n->next, ++i)
    if (i == copy.size() || copy[i].quantity != n->quantity || copy[i].slot != n->slot || copy[i].item != n->item)
      return false;
  return i == copy.size();
}

}  // namespace

const ListLines* kept_list_lines(int merchant_id, const ListView& view, const ItemList& stock) {
  for (Kept& k : kept)
    if (k.merchant_id == merchant_id && k.view == view) {
      if (!same_stock(k.stock, stock)) return nullptr;
      k.last_asked = ++requests;
      return &k.lines;
    }
  return nullptr;
}

void keep_list_lines(int merchant_id, const ListView& view, const ItemList& stock, const ListLines& lines) {
  // The list's own place when it is kept already, else a free one, else the one asked for longest ago.
  Kept* place = &kept[0];
  for (Kept& k : kept) {
    if (k.merchant_id == merchant_id && k.view == view) {
      place = &k;
      break;
    }
    if (place->merchant_id >= 0 && (k.merchant_id < 0 || k.last_asked < place->last_asked)) place = &k;
  }
  place->merchant_id = merchant_id;
  place->view = view;
  place->stock.clear();
  for (const item_list_node* n = stock.head; n; n = n->next) place->stock.push_back({n->item, n->quantity, n->slot});
  place->lines = lines;
  place->last_asked = ++requests;
}

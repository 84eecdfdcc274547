#include "common/items/item_list.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "platform/state_store.h"

namespace {

std::atomic<uint64_t> list_changes{0};

}  // namespace

ItemList::~ItemList() { clear(); }

void ItemList::touch() { change_stamp = list_changes.fetch_add(1, std::memory_order_relaxed) + 1; }

void ItemList::init() {
  touch();
  // The nodes now belong to whoever took them over (the list's head was handed on),
  // so they are forgotten here, not freed.
  head = nullptr;
  count = 0;
}

item_list_node* ItemList::find_from(item_list_node* start, const Item& item) const {
  for (item_list_node* n = start; n; n = n->next)
    if (n->item == item) return n;
  return nullptr;
}

item_list_node* ItemList::find(const Item& item) const { return find_from(head, item); }

item_list_node* ItemList::get_last() const {
  item_list_node* n = head;
  while (n && n->next) n = n->next;
  return n;
}

void ItemList::unlink(item_list_node* node) {
  if (node->prev)
    node->prev->next = node->next;
  else
    head = node->next;
  if (node->next) node->next->prev = node->prev;
  node->next = node->prev = nullptr;
}

item_list_node* ItemList::add(const Item& item, int quantity, int slot, bool no_stack) {
  if (quantity == 0) return nullptr;
  if (quantity < 0) {
    // A node must stand for at least one item; a negative amount is a caller's error
    // (scripts can reach this), not a way of taking items away.
    writelog("ItemList::add: refused quantity %d of %s", quantity, item.str(false).c_str());
    return nullptr;
  }
  // One walk finds both the equal node to stack onto and the tail to append at.
  item_list_node* last = nullptr;
  for (item_list_node* n = head; n; n = n->next) {
    if (!no_stack && n->item == item) {
      // Two large amounts (from an item file, a script or merchant stock) must not wrap
      // into a negative stack.
      if (n->quantity > INT32_MAX - quantity) {
        writelog("ItemList::add: refused quantity %d of %s onto a stack of %d", quantity,
                 item.str(false).c_str(), n->quantity);
        return nullptr;
      }
      n->quantity += quantity;
      touch();
      calc_weight();
      return n;
    }
    last = n;
  }
  auto* n = new item_list_node;
  n->item = item;
  n->quantity = quantity;
  n->slot = slot;
  n->flag = 0;
  append_node(last, n);
  calc_weight();
  return n;
}

item_list_node* ItemList::append_after(item_list_node* last, const Item& item, int quantity, int slot) {
  auto* n = new item_list_node;
  n->item = item;
  n->quantity = quantity;
  n->slot = slot;
  append_node(last, n);
  return n;
}

void ItemList::append_node(item_list_node* last, item_list_node* node) {
  if (last) {
    last->next = node;
    node->prev = last;
  } else {
    head = node;
  }
  ++count;
  touch();
}

void ItemList::remove(const Item& named, int quantity) {
  // The caller may name a node's own item, which this frees before looking for the next.
  const Item item = named;
  while (item_list_node* n = find(item)) {
    touch();
    int take = quantity < 0 ? n->quantity : quantity;
    if (take < n->quantity) {
      n->quantity -= take;
      calc_weight();
      return;
    }
    int rest = take - n->quantity;
    unlink(n);
    delete n;
    --count;
    calc_weight();
    if (rest <= 0) return;
    quantity = rest;
  }
}

bool ItemList::remove_base_code(int base_code) {
  bool removed = false;
  item_list_node* n = head;
  while (n) {
    item_list_node* next = n->next;
    if (get_base_code(n->item) == base_code) {
      unlink(n);
      delete n;
      --count;
      removed = true;
    }
    n = next;
  }
  if (removed) {
    touch();
    calc_weight();
  }
  return removed;
}

void ItemList::change_item(const Item& old_item, const Item& new_item, bool whole) {
  item_list_node* n = find(old_item);
  if (!n) return;
  touch();
  if (n->quantity == 1 || whole) {
    n->item = new_item;
  } else if (n->quantity >= 2) {
    // The changed unit keeps the node's place; the rest stays right behind it.
    auto* rest = new item_list_node;
    rest->item = n->item;
    rest->quantity = n->quantity - 1;
    rest->slot = n->slot;
    rest->prev = n;
    rest->next = n->next;
    if (n->next) n->next->prev = rest;
    n->next = rest;
    n->item = new_item;
    n->quantity = 1;
    ++count;
  }
  calc_weight();
}

namespace {

// True when passing `other` does not count as a visible step for an item kept in
// the given storage: tokens are never shown, and bank and inventory are shown apart.
bool passes_unseen(const item_list_node* other, bool banked) {
  return is_hidden(other->item) || is_in_bank(other->item) != banked;
}

}  // namespace

void ItemList::swap_adjacent(item_list_node* first, item_list_node* second) {
  touch();
  item_list_node* before = first->prev;
  item_list_node* after = second->next;
  if (before)
    before->next = second;
  else
    head = second;
  second->prev = before;
  second->next = first;
  first->prev = second;
  first->next = after;
  if (after) after->prev = first;
}

item_list_node* ItemList::move_up(const Item& item) {
  bool banked = is_in_bank(item);
  item_list_node* n = find(item);
  if (!n) return nullptr;
  while (item_list_node* passed = n->prev) {
    swap_adjacent(passed, n);
    if (!passes_unseen(passed, banked)) break;
  }
  return n;
}

item_list_node* ItemList::move_down(const Item& item) {
  bool banked = is_in_bank(item);
  item_list_node* n = find(item);
  if (!n) return nullptr;
  while (item_list_node* passed = n->next) {
    swap_adjacent(n, passed);
    if (!passes_unseen(passed, banked)) break;
  }
  return n;
}

void ItemList::clear() {
  item_list_node* n = head;
  while (n) {
    item_list_node* next = n->next;
    delete n;
    n = next;
  }
  head = nullptr;
  count = 0;
  total_weight = 0.0f;
  touch();
}

namespace {

// Sums of quantities over several nodes can pass the int range; they are held at its top.
int saturated_total(int64_t total) { return total > INT32_MAX ? INT32_MAX : static_cast<int>(total); }

}  // namespace

int ItemList::get_qty(const Item& item) const {
  int64_t total = 0;
  for (item_list_node* n = head; n; n = n->next)
    if (n->item == item) total += n->quantity;
  return saturated_total(total);
}

bool ItemList::holds_carried_or_banked(const Item& item) const {
  return get_qty(remove_from_bank(item)) > 0 || get_qty(put_in_bank(item)) > 0;
}

int ItemList::get_qty_basecode(int base_code, bool blessed_only) const {
  int64_t total = 0;
  for (item_list_node* n = head; n; n = n->next) {
    const Item& it = n->item;
    if (get_base_code(it) != base_code || is_in_bank(it) || is_cursed(it)) continue;
    if (blessed_only && !is_blessed(it)) continue;
    total += n->quantity;
  }
  return saturated_total(total);
}

Item ItemList::find_base_code(int base_code) const {
  for (item_list_node* n = head; n; n = n->next)
    if (get_base_code(n->item) == base_code && !is_in_bank(n->item) && !is_cursed(n->item))
      return n->item;
  return Item();
}

int ItemList::get_slot(const Item& item) const {
  item_list_node* n = find(item);
  return n ? n->slot : 0;
}

void ItemList::calc_weight() {
  float total = 0.0f;
  for (item_list_node* n = head; n; n = n->next)
    if (!is_in_bank(n->item)) total += wl.get_weight(n->item) * static_cast<float>(n->quantity);
  total_weight = total;
}

int ItemList::count_visible() const {
  int visible = 0;
  for (item_list_node* n = head; n; n = n->next)
    if (!is_in_bank(n->item) && !is_hidden(n->item)) ++visible;
  return visible;
}

uint32_t ItemList::checksum(bool bank) const {
  TraceScope scope("checksum");
  uint32_t sum = 0;
  int counted = 0;
  for (item_list_node* n = head; n; n = n->next) {
    if (is_hidden(n->item) || is_in_bank(n->item) != bank) continue;
    sum += static_cast<uint32_t>(n->item.intVal()) * static_cast<uint32_t>(n->quantity);
    ++counted;
  }
  scope.log("checksum=%u cnt=%d", sum, counted);
  return sum;
}

bool ItemList::load_items(const std::string& file_name, int* error) {
  TraceScope scope("ItemList::load_items");
  // A player file may still wait to be written: its newest content counts.
  const std::optional<std::string> content = platform::read_state_file(file_name, error);
  if (!content) return true;
  std::string_view rest = *content;
  // The item field is read as at most 1000 characters, like the writers expect.
  std::vector<char> text(1001);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 5, "ITEM=") != 0) continue;
    int quantity = 0;
    if (std::sscanf(line.c_str(), "ITEM=%1000s %d", text.data(), &quantity) != 2) continue;
    Item item(std::string(text.data()));
    if (item == 0 || !wl.is_legit(item)) continue;
    if (quantity < 0) {
      writelog("load_items: %s: refused negative quantity %d of %s", file_name.c_str(), quantity,
               text.data());
      continue;
    }
    add(item, quantity, 1, false);
  }
  calc_weight();
  return false;
}

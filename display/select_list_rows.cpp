// The side panel's list rows: which node stands on which row around the cursor, the row
// under the mouse, and the highlighted entry.
#include <algorithm>
#include <cstring>
#include <string>

#include "client/options.h"
#include "client/registry/item_drop.h"
#include "client/select_mode.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/select_list.h"

item_list_node* first_visible_node(const ItemList& list) {
  item_list_node* n = list.head;
  while (n && n->hidden) n = n->next;
  return n;
}

item_list_node* last_visible_node(const ItemList& list) {
  // The walk goes from the head to the end and keeps the latest shown node, so an empty list, or
  // one whose nodes are all hidden, gives null.
  item_list_node* last = nullptr;
  for (item_list_node* n = list.head; n; n = n->next)
    if (!n->hidden) last = n;
  return last;
}

// Steps once before it tests anything, so the given node is never the answer and may itself be
// hidden. Null in gives null out.
item_list_node* next_visible_node(item_list_node* node) {
  if (!node) return nullptr;
  node = node->next;
  while (node && node->hidden) node = node->next;
  return node;
}

item_list_node* prev_visible_node(item_list_node* node) {
  if (!node) return nullptr;
  node = node->prev;
  while (node && node->hidden) node = node->prev;
  return node;
}

// Compares addresses and reads nothing through the given pointer, so list_cursor can be checked
// against a list before its node is looked into.
bool list_holds_node(const ItemList& list, const item_list_node* node) {
  if (!node) return false;
  for (const item_list_node* n = list.head; n; n = n->next)
    if (n == node) return true;
  return false;
}

namespace {

// One row from its node: the spell's name and school colour in the ability list, else the
// item's; an entry that cannot be made at present is grey.
void fill_row(Display& disp, ItemNode& row, const item_list_node& node, int mode) {
  row.item = node.item;
  const std::string name = mode == SELECT_ABILITY ? spells.get_full_spell_name(node.item.intVal(), true)
                                                  : wl.get_med_name(node.item, true);
  // A longer name is cut to leave one byte for the closing zero: were text 40 bytes, a name of 50
  // letters would keep its first 39.
  const size_t n = std::min(name.size(), sizeof(row.text) - 1);
  std::memcpy(row.text, name.data(), n);
  row.text[n] = 0;
  row.qty = node.quantity;
  row.slot = node.slot;
  if (mode == SELECT_ABILITY)
    row.colour = disp.get_school_colour(node.item.intVal());
  else if (mode == SELECT_MAKE && node.x == 0)  // the crafting entry's "makeable now" mark
    row.colour = makecol(120, 120, 120);
  else
    row.colour = disp.get_item_colour(node.item);
  row.drop_count = item_drop.get_count(node.item);
}

}  // namespace

// Starts from the cursor's neighbour, not from whatever stands in the given row, so the caller
// passes the cursor's own row. A cursor that is not in this list leaves the rows untouched.
void Display::fill_rows_after(int row, ItemList& list, int mode) {
  item_list_node* n = list_holds_node(list, list_cursor) ? next_visible_node(list_cursor) : nullptr;
  for (int r = row + 1; n && r >= 0 && r < select_list_len && r < LIST_ROWS; ++r, n = next_visible_node(n))
    fill_row(*this, item_nodes[r], *n, mode);
}

void Display::fill_rows_before(int row, ItemList& list, int mode) {
  item_list_node* n = list_holds_node(list, list_cursor) ? prev_visible_node(list_cursor) : nullptr;
  for (int r = row - 1; n && r >= 0 && r < LIST_ROWS; --r, n = prev_visible_node(n))
    fill_row(*this, item_nodes[r], *n, mode);
}

item_list_node* Display::get_list_node(ItemList& list) {
  if (!options.get(OPT_MOUSE) || !mouse_shown || !mouse_on_statbox()) return nullptr;
  const int row = statbox_row_at_mouse();
  if (row < 0 || row >= select_list_len || !list_holds_node(list, list_cursor) || list_cursor->hidden) return nullptr;
  item_list_node* n = list_cursor;
  // At most one of the two loops runs: a mouse two rows above the cursor's row takes two steps
  // back, one two rows below takes two forward. Running out of nodes ends the walk with null, so a
  // row without an entry yields nothing.
  for (int r = LIST_CURSOR_ROW; r > row && n; --r) n = prev_visible_node(n);
  for (int r = LIST_CURSOR_ROW; r < row && n; ++r) n = next_visible_node(n);
  return n;
}

Item Display::get_list_item(ItemList& list) {
  const item_list_node* n = get_list_node(list);
  return n ? n->item : Item(-1);
}

// The node under the mouse wins, and the cursor's entry counts only when there is none. With
// neither, the result is a default Item, whereas get_list_item answers Item(-1).
Item Display::get_highlighted_list_item(ItemList& list) {
  if (const item_list_node* n = get_list_node(list)) return n->item;
  if (list_holds_node(list, list_cursor)) return list_cursor->item;
  return Item();
}

void Display::set_list_cursor_to(ItemList& list, const Item& item, int mode) {
  for (item_list_node* n = list.head; n; n = n->next) {
    if (n->item == item) {
      list_cursor = n;
      draw_select_list(list, mode, nullptr);
      return;
    }
  }
}

// Fills every row for the cursor's place: the cursor on its row, the nodes around it.
void fill_list_rows(Display& disp, ItemList& list, int mode) {
  // Clearing comes first because the two fill calls stop where the nodes run out and would leave
  // old entries in the rows beyond.
  for (ItemNode& row : disp.item_nodes) row = ItemNode();
  if (!disp.list_cursor) return;
  fill_row(disp, disp.item_nodes[LIST_CURSOR_ROW], *disp.list_cursor, mode);
  disp.fill_rows_after(LIST_CURSOR_ROW, list, mode);
  disp.fill_rows_before(LIST_CURSOR_ROW, list, mode);
}

void move_pointer_up(int pixels) {
  if (mouse_driver) position_mouse(mouse_x, mouse_y - pixels);
}
